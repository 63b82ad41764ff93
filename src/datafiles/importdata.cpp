// Import of another computer's or an older edition's data: the merges of
// lists and table families and the old edition's conversions, all in SQL
// between the attached source ("nguon", read-only) and the target.
#include "datafiles/importdata.h"
#include "platform/db/filecopy.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/files/files.h"
#include "platform/jet/jet3reader.h"
#include "platform/text/vntext.h"
#include "core/writefailure.h"
#include "core/assetcalc.h"
#include "core/log.h"
#include "core/writecontext.h"
#include "core/writer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <sqlite3.h>

#include <optional>

namespace datafiles {

// ---------------------------------------------------------------- sources

struct ImportSource::Impl {
    QString source;
    QString path;
    bool converted = false;
    std::unique_ptr<QTemporaryDir> tmp;
};

ImportSource::ImportSource() : d(std::make_unique<Impl>()) {}
ImportSource::~ImportSource() = default;

namespace {

// This program's files are SQLite databases: the header's text and at least
// one page of the smallest size. An empty file would attach as an empty
// database and import nothing without a word.
bool isOurDatabase(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.size() >= 512 && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

bool ImportSource::open(const QString& path)
{
    d->path.clear();
    d->source = path;
    d->converted = false;
    d->tmp.reset();
    switch (jet3::fileKind(path)) {
    case jet3::FileKind::OtherJet: return false;
    case jet3::FileKind::Jet3: {
        d->tmp = std::make_unique<QTemporaryDir>();
        const QString out = d->tmp->path() + QStringLiteral("/nguon.db");
        QString why;
        if (!d->tmp->isValid() || !jet3::convertToSqlite(path, out, &why)) {
            GhiLog(QStringLiteral("Khong doc duoc file ") + path + QStringLiteral(" -  ") + why);
            return false;
        }
        d->path = out;
        d->converted = true;
        return true;
    }
    case jet3::FileKind::NotJet: break;
    }
    if (!QFileInfo(path).isFile() || !isOurDatabase(path))
        return false;
    // Its catalogue must read: a damaged header page refuses it here. Read
    // as the import reads it, read-only, on a connection without a file of
    // its own (a session's would lie in the temp folder).
    sqlite3* probe = db::openReadOnly(path);
    const bool readable =
        probe && sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    if (!readable)
        return false;
    d->path = path;
    return true;
}

QString ImportSource::path() const { return d->source; }
QString ImportSource::readPath() const { return d->path; }
bool ImportSource::converted() const { return d->converted; }

SourceKind sourceKind(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.startsWith(QLatin1String("tccd")))
        return SourceKind::Finance;
    if (name.startsWith(QLatin1String("vtts")))
        return SourceKind::Assets;
    if (name.startsWith(QLatin1String("ht")))
        return SourceKind::Reference;
    return SourceKind::Unknown;
}

FailureWords importFailureWords()
{
    return {QStringLiteral("Chưa nhập được dữ liệu"), QStringLiteral("Các file dữ liệu vẫn giữ nguyên như trước"),
            QStringLiteral("nhập lại")};
}

QString mergeFailedMessage(const QStringList& parts)
{
    QString m = QStringLiteral("Gặp lỗi khi đang ghép dữ liệu!");
    if (!parts.isEmpty())
        m += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
    return m + QStringLiteral("\r\nCần kiểm tra và thực hiện lại nếu cần!");
}

QString mergeFailedMessage()
{
    return mergeFailedMessage(QStringList());
}

bool toldApart(const ImportResult& r)
{
    return !r.ok && r.message != mergeFailedMessage(r.failedParts);
}

namespace {

const QString kSrc = QStringLiteral("nguon");

QString q(const QString& ident) { return db::quoteIdent(ident); }

bool hasCol(const QStringList& cols, const QString& name)
{
    for (const QString& c : cols)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A statement of the part; the first failure stops the part. The looks at
// tables and columns that follow it still run (and succeed): the failure's
// error is kept, and put back for its cause to be told.
struct Part {
    db::Session& s;
    QString tgt;
    bool ok = true;
    QString step; // what failed when it was no statement of the part
    // The import's context, its file slot naming the target (none for a
    // merge called on its own).
    const WriteContext* target = nullptr;
    // The failed statement's error and code.
    QString error;
    int code = 0;

    bool exec(const QString& sql, const db::Params& p = {})
    {
        if (!ok)
            return false;
        ok = s.exec(sql, p);
        if (!ok) {
            error = s.lastError();
            code = s.lastErrorCode();
        }
        return ok;
    }
    // The session's error as the failed statement left it.
    void restoreError() const
    {
        if (!ok && !error.isEmpty())
            s.setError(error, code);
    }
    QVariant scalar(const QString& sql, const db::Params& p = {}) { return ok ? s.scalar(sql, p) : QVariant(); }
    bool has(const QString& schema, const QString& table) const { return s.hasTable(schema, table); }
    QString t(const QString& schema, const QString& table) const
    {
        const QString real = s.tableName(schema, table);
        return q(schema) + u'.' + q(real.isEmpty() ? table : real);
    }
    QStringList cols(const QString& schema, const QString& table) const
    {
        return s.columns(schema, s.tableName(schema, table));
    }
    qint64 rows(const QString& schema, const QString& table)
    {
        if (!ok || !has(schema, table))
            return 0;
        return s.scalar(QStringLiteral("SELECT count(*) FROM ") + t(schema, table)).toLongLong();
    }
    // Columns both tables hold, in the target's order and spelling; the
    // source's others are logged and left out.
    QStringList shared(const QString& table, bool withoutId)
    {
        const QStringList src = cols(kSrc, table);
        const QStringList dst = cols(tgt, table);
        QStringList out;
        for (const QString& c : dst)
            if (hasCol(src, c) && !(withoutId && c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0))
                out << c;
        QStringList only;
        for (const QString& c : src)
            if (!hasCol(dst, c))
                only << c;
        if (!only.isEmpty())
            GhiLog(QStringLiteral("Nhap du lieu: bang ") + table + QStringLiteral(" bo qua cot ") + only.join(u',') +
                   QStringLiteral(" -  ") + s.pathOf(tgt));
        return out;
    }
};

// ------------------------------------------------------------ families

struct Detail {
    QString table;
    bool layoutTest = false; // staged only for sources of the horizontal-line layout
    bool afterLayout = false; // only when the layout table was staged
};

struct Family {
    QString key;
    QString parent;
    QList<Detail> details;
    QString link;
};

const QList<Family>& families()
{
    static const QList<Family> f = {
        {QStringLiteral("chungtu"), QStringLiteral("chungtu"),
         {{QStringLiteral("chitietct")}, {QStringLiteral("tonghopchitietct")}}, QStringLiteral("IDCT")},
        {QStringLiteral("unc"), QStringLiteral("UNC"), {{QStringLiteral("chitietUNC")}}, QStringLiteral("IDCT")},
        {QStringLiteral("tscd"), QStringLiteral("TSCD"),
         {{QStringLiteral("haomontscd")}, {QStringLiteral("chuyengiaotscd")}, {QStringLiteral("suachuatscd")},
          {QStringLiteral("chitietNGHM")}},
         QStringLiteral("IDtscd")},
        {QStringLiteral("baocaonscd"), QStringLiteral("baocaoNSCD"),
         {{QStringLiteral("chitieuNSCD")}, {QStringLiteral("chitietTHSNCT"), true}}, QStringLiteral("IDdonvi")},
        {QStringLiteral("tonghopbaocaonscd"), QStringLiteral("tonghopbaocaoNSCD"),
         {{QStringLiteral("chitieutonghopNSCD")},
          {QStringLiteral("tonghopchitietTHSNCT"), true},
          {QStringLiteral("tonghopchitietTHNSCD"), false, true}},
         QStringLiteral("IDdonvi")},
    };
    return f;
}

const QString kMap = QStringLiteral("temp.nhap_map");
const QString kNew = QStringLiteral("(SELECT new FROM temp.nhap_map)");

// Old report titles and unit kinds (applied in this order to the appended
// report headers; '_' is one letter).
struct TitleRule {
    const char* column;
    const char* pattern;
    const char* prefix; // nullptr: replace by `value`
    const char* value;
};
const TitleRule kTitleRules[] = {
    {"loaibaocao", "B_o c_o t_nh h_nh t_ng gi_m TSC_", "B20-", nullptr},
    {"loaibaocao", "B_o c_o quy_t to_n thu - chi ng_n s_ch c_ng đo_n", "B07-", nullptr},
    {"loaibaocao", "B_o c_o d_ to_n thu - chi ng_n s_ch c_ng đo_n", "B14-", nullptr},
    {"loaibaocao", "B_o c_o t_ng h_p d_ to_n thu - chi ng_n s_ch c_ng đo_n", "B15-", nullptr},
    {"loaibaocao", "B_o c_o t_ng h_p quy_t to_n thu - chi ng_n s_ch c_ng đo_n", "B08-", nullptr},
    {"loaibaocao", "B_o c_o d_ to_n thu - chi __n v_ s_ ngh__p c_ thu", nullptr, "BCsai"},
    {"loaibaocao", "B_o c_o k_t qu_ ho_t đ_ng s_ nghi_p c_ thu", nullptr, "BCsai"},
    {"loaibaocao", "T_ng h_p b_o c_o k_t qu_ ho_t __ng s_ ngh__p c_ thu", nullptr, "BCsai"},
    {"loaibaocao", "T_ng h_p b_o c_o d_ to_n thu - chi __n v_%", nullptr, "BCsai"},
    {"loaibaocao", "T_ng h_p b_o c_o ch_ ti_u c_ b_n %", nullptr,
     "B13-Tổng hợp báo cáo kết quả hoạt động sản xuất kinh doanh của doanh nghiệp CĐ"},
    {"loaidonvi", "C_ s_ SXKD TW%", nullptr, "Doanh nghiệp Nhà nước"},
    {"loaidonvi", "C_ s_ SXKD ___ ph__ng%", nullptr, "Doanh nghiệp khác"},
    {"loaidonvi", "C_ s_ ngo_i QD%", nullptr, "Doanh nghiệp khác"},
};

// Item codes of an old edition's report lines (x is the staged row).
const QString kOldItem = QStringLiteral(
    "CASE x.masomuc WHEN '03' THEN '01' WHEN '02' THEN '01' WHEN '04' THEN '01' WHEN '08' THEN '05' "
    "WHEN '09' THEN '05' WHEN '06' THEN '06' WHEN '07' THEN '06' WHEN '10' THEN '06' WHEN '12' THEN '11' "
    "WHEN '40' THEN '48' WHEN '42' THEN '49' "
    "ELSE CASE WHEN x.masomuc = '22' AND x.masotieumuc = '01' THEN '45' ELSE x.masomuc END END");
const QString kOldSubItem = QStringLiteral(
    "CASE x.masomuc WHEN '03' THEN '01' WHEN '02' THEN '02' WHEN '04' THEN '023' WHEN '08' THEN '011' "
    "WHEN '09' THEN '012' WHEN '06' THEN '021' WHEN '07' THEN '022' WHEN '10' THEN '023' WHEN '12' THEN '021' "
    "WHEN '40' THEN '00' WHEN '42' THEN '00' "
    "ELSE CASE WHEN x.masomuc = '22' AND x.masotieumuc = '01' THEN '00' ELSE x.masotieumuc END END");

bool appendDetails(Part& p, const Family& f, bool oldEdition)
{
    bool layoutStaged = false;
    const bool report = f.key.endsWith(QLatin1String("nscd"));
    for (const Detail& d : f.details) {
        if (!p.has(kSrc, d.table))
            continue;
        if (d.layoutTest) {
            bool current = false;
            for (const QString& c : p.cols(kSrc, d.table))
                if (c.contains(QLatin1String("f01"), Qt::CaseInsensitive))
                    current = true;
            if (current)
                continue;
            layoutStaged = true;
        }
        if (d.afterLayout && !layoutStaged)
            continue;
        if (!p.has(p.tgt, d.table)) {
            GhiLog(QStringLiteral("Nhap du lieu: khong co bang ") + d.table + QStringLiteral(" -  ") + p.s.pathOf(p.tgt));
            continue;
        }
        const QStringList cols = p.shared(d.table, true);
        if (!hasCol(cols, f.link))
            continue;
        const bool lines = f.key == QLatin1String("chungtu") || f.key == QLatin1String("unc");
        const bool reportLines = f.key == QLatin1String("baocaonscd") && d.table == QLatin1String("chitieuNSCD");
        const bool convert = oldEdition && reportLines;
        QStringList exprs;
        for (const QString& c : cols) {
            if (c.compare(f.link, Qt::CaseInsensitive) == 0)
                exprs << QStringLiteral("x.nhap_new_");
            else if (lines && c.compare(QLatin1String("TieumucNSCD"), Qt::CaseInsensitive) == 0 &&
                     d.table != QLatin1String("tonghopchitietct"))
                exprs << QStringLiteral("CASE WHEN x.MucNSCD = '22' AND x.TieumucNSCD = '00' THEN '01' "
                                        "WHEN x.MucNSCD = '24' AND x.TieumucNSCD = '00' THEN '02' "
                                        "ELSE x.TieumucNSCD END");
            else if (lines && c.compare(QLatin1String("IDnguonkinhphino"), Qt::CaseInsensitive) == 0)
                exprs << QStringLiteral("1");
            else if (convert && c.compare(QLatin1String("masomuc"), Qt::CaseInsensitive) == 0)
                exprs << kOldItem;
            else if (convert && c.compare(QLatin1String("masotieumuc"), Qt::CaseInsensitive) == 0)
                // Sub-items of the old summary reports (B08, B15) after the
                // item conversion.
                exprs << QStringLiteral("CASE WHEN x.nhap_tt_ LIKE 'B08-%' OR x.nhap_tt_ LIKE 'B15-%' THEN "
                                        "CASE WHEN (%1) = '37' THEN '01' "
                                        "WHEN (%1) IN ('22', '25') AND (%2) = '00' THEN '01' "
                                        "WHEN (%1) = '24' THEN '02' ELSE (%2) END ELSE (%2) END")
                             .arg(kOldItem, kOldSubItem);
            else
                exprs << QStringLiteral("x.") + q(c);
        }
        QString where;
        if (report && oldEdition)
            where += QStringLiteral(" AND coalesce(x.nhap_tt_, '') <> 'BCsai'");
        if (convert)
            where += QStringLiteral(" AND NOT (coalesce(CAST(x.masomuc AS REAL), 0) BETWEEN 14 AND 16)"
                                    " AND NOT (coalesce(x.masomuc, '') LIKE 'I%')");
        QStringList target;
        for (const QString& c : cols)
            target << q(c);
        p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT s.*, m.new AS nhap_new_, "
                              "pp.loaibaocao AS nhap_tt_ FROM %4 s JOIN %5 m ON m.old = s.%6 "
                              "JOIN %7 pp ON pp.ID = m.new) x WHERE 1 %8")
                   .arg(p.t(p.tgt, d.table), target.join(u','), exprs.join(u','), p.t(kSrc, d.table), kMap,
                        q(f.link), p.t(p.tgt, f.parent), where)
                   .replace(QStringLiteral("pp.loaibaocao"), report ? QStringLiteral("pp.loaibaocao") : QStringLiteral("NULL")));
    }
    return p.ok;
}

bool merge(Part& p, const QString& key)
{
    const QString k = key.toLower();
    const Family* f = nullptr;
    for (const Family& x : families())
        if (x.key == k)
            f = &x;
    if (!f)
        return true;
    if (!p.has(kSrc, f->parent) || !p.has(p.tgt, f->parent))
        return true;
    p.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nhap_map (old INTEGER PRIMARY KEY, new INTEGER NOT NULL)"));
    p.exec(QStringLiteral("DELETE FROM temp.nhap_map"));
    const bool lines = k == QLatin1String("chungtu") || k == QLatin1String("unc");
    const bool report = k.endsWith(QLatin1String("nscd"));
    const bool oldAssets = k == QLatin1String("tscd") && !p.has(kSrc, QStringLiteral("chitietNGHM"));
    QString filter;
    if (lines) {
        // A header without lines, like a line without its header, is not
        // imported.
        const QString line = f->details.first().table;
        if (!p.has(kSrc, line))
            return true;
        // IN, not a correlated EXISTS: the converted source has no index on
        // the lines' IDCT, and the engine makes one for the list.
        filter = QStringLiteral(" WHERE p.ID > 0 AND p.ID IN (SELECT l.IDCT FROM %1 l)").arg(p.t(kSrc, line));
    }
    // New ids continue after the target's highest, used or deleted.
    qint64 base = p.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM ") + p.t(p.tgt, f->parent)).toLongLong();
    if (p.has(p.tgt, QStringLiteral("sqlite_sequence"))) {
        const qint64 seq = p.scalar(QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ? COLLATE NOCASE")
                                          .arg(q(p.tgt)),
                                      {p.s.tableName(p.tgt, f->parent)})
                               .toLongLong();
        base = qMax(base, seq);
    }
    p.exec(QStringLiteral("INSERT OR IGNORE INTO temp.nhap_map (old, new) SELECT p.ID, ? + row_number() OVER "
                          "(ORDER BY p.ID) FROM %1 p%2")
               .arg(p.t(kSrc, f->parent), filter),
           {base});
    const QStringList cols = p.shared(f->parent, true);
    QStringList exprs, target;
    for (const QString& c : cols) {
        target << q(c);
        if (c.compare(QLatin1String("idcu"), Qt::CaseInsensitive) == 0)
            exprs << QStringLiteral("p.ID"); // the row's id in the source
        else if (lines && c.compare(QLatin1String("IDloaict"), Qt::CaseInsensitive) == 0)
            exprs << (k == QLatin1String("chungtu") ? QStringLiteral("m.new") : QStringLiteral("1"));
        else if (oldAssets && c.compare(QLatin1String("dongia"), Qt::CaseInsensitive) == 0)
            exprs << QStringLiteral("0");
        else if (oldAssets && c.compare(QLatin1String("Strdongia"), Qt::CaseInsensitive) == 0)
            exprs << QStringLiteral("''");
        else
            exprs << QStringLiteral("p.") + q(c);
    }
    const bool marks = hasCol(p.cols(p.tgt, f->parent), QStringLiteral("idcu"));
    if (!hasCol(cols, QStringLiteral("idcu")) && marks) {
        target << QStringLiteral("idcu");
        exprs << QStringLiteral("p.ID");
    }
    // Only the rows this merge appends are marked, each with its source id.
    if (marks)
        p.exec(QStringLiteral("UPDATE %1 SET idcu = 0 WHERE coalesce(idcu, 0) <> 0").arg(p.t(p.tgt, f->parent)));
    p.exec(QStringLiteral("INSERT INTO %1 (ID, %2) SELECT m.new, %3 FROM %4 p JOIN temp.nhap_map m ON m.old = p.ID")
               .arg(p.t(p.tgt, f->parent), target.join(u','), exprs.join(u','), p.t(kSrc, f->parent)));
    if (k == QLatin1String("chungtu"))
        p.exec(QStringLiteral("UPDATE %1 SET IDloaict = ID WHERE IDloaict IS NOT ID").arg(p.t(p.tgt, f->parent)));

    bool oldEdition = false;
    if (report) {
        // Titles of the current edition begin with their kind code ("B07-").
        oldEdition = p.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE substr(loaibaocao, 4, 1) = '-'")
                                  .arg(p.t(kSrc, f->parent)))
                         .toLongLong() == 0;
        if (oldEdition && k == QLatin1String("baocaonscd")) {
            for (const TitleRule& r : kTitleRules) {
                const QString col = QString::fromUtf8(r.column);
                const QString set = r.prefix ? QStringLiteral("%1 = ? || %1").arg(col) : QStringLiteral("%1 = ?").arg(col);
                p.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID IN %3 AND %4 LIKE ?")
                           .arg(p.t(p.tgt, f->parent), set, kNew, col),
                       {QString::fromUtf8(r.prefix ? r.prefix : r.value), QString::fromUtf8(r.pattern)});
            }
        } else if (oldEdition) {
            p.exec(QStringLiteral("UPDATE %1 SET loaibaocao = 'BCsai' WHERE ID IN %2 AND (loaibaocao LIKE ? OR "
                                  "loaibaocao LIKE ? OR loaibaocao LIKE ?) AND NOT (loaibaocao LIKE ?)")
                       .arg(p.t(p.tgt, f->parent), kNew),
                   {QStringLiteral("B_o c_o%"), QStringLiteral("T_ng h_p%"), QStringLiteral("S_ t_ng h_p%"),
                    QStringLiteral("B_o c_o t_ng h_p QT thu - chi%")});
        }
    }
    appendDetails(p, *f, oldEdition);
    if (report && oldEdition)
        p.exec(QStringLiteral("DELETE FROM %1 WHERE ID IN %2 AND loaibaocao = 'BCsai'").arg(p.t(p.tgt, f->parent), kNew));
    return p.ok;
}

// The depreciation rows of the imported assets that came without the asset's
// kind, name, code or cost (an older file kept only the amounts) take them
// from their asset.
void depreciationNames(Part& p)
{
    if (!p.has(p.tgt, QStringLiteral("haomontscd")))
        return;
    static const std::pair<const char*, const char*> kFrom[] = {
        {"maloaits", "MaloaiTS"}, {"tenloaits", "TenloaiTS"}, {"tents", "TenTS"},
        {"sohieuts", "SohieuTS"}, {"Strnguyengia", "StrNguyengia"}};
    const QString depreciationTable = p.t(p.tgt, QStringLiteral("haomontscd"));
    const QString tscd = p.t(p.tgt, QStringLiteral("TSCD"));
    QStringList set;
    for (const auto& [col, from] : kFrom)
        set << QStringLiteral("%1 = CASE WHEN trim(coalesce(%1, '')) = '' THEN (SELECT t.%2 FROM %3 t WHERE t.ID = %4.idtscd)"
                              " ELSE %1 END")
                   .arg(q(QLatin1String(col)), q(QLatin1String(from)), tscd, depreciationTable);
    set << QStringLiteral("nguyengia = CASE WHEN coalesce(nguyengia, 0) = 0 THEN (SELECT t.Nguyengia FROM %1 t WHERE"
                          " t.ID = %2.idtscd) ELSE nguyengia END")
               .arg(tscd, depreciationTable);
    p.exec(QStringLiteral("UPDATE %1 SET %2 WHERE idtscd IN %3").arg(depreciationTable, set.join(u','), kNew));
}

// Movement rows of the assets of an old assets file (which kept none), then
// each asset recomputed.
bool oldAssetRows(Part& p)
{
    const QString tscd = p.t(p.tgt, QStringLiteral("TSCD"));
    const QString nghm = p.t(p.tgt, QStringLiteral("chitietNGHM"));
    p.exec(QStringLiteral("UPDATE %1 SET dongia = Nguyengia / soluong * 1000 WHERE ID IN %2 AND Nguyengia > 0 "
                          "AND soluong > 0 AND coalesce(dongia, 0) = 0")
               .arg(tscd, kNew));
    p.exec(QStringLiteral(
               "INSERT INTO %1 (IDTSCD, soluongtang, Strsoluongtang, donvitinh, dongiatang, Strdongiatang, "
               "nguyengiatang, Strnguyengiatang, sohaomontang, Strsohaomontang, Sohieuct, Ngayct, Ngayctchuan, "
               "LoaichitietNGHM, lydotanggiam) SELECT ID, soluong, Strsoluong, Donvitinh, dongia, Strdongia, "
               "Nguyengia, StrNguyengia, Sotienhaomondauso, StrSotienhaomondauso, Sohieucttang, Ngaycttang, "
               "Ngaycttangchuan, 'Ghi tăng TS', 'Nhập TS cũ' FROM %2 WHERE ID IN %3 ORDER BY ID")
               .arg(nghm, tscd, kNew));
    if (p.has(p.tgt, QStringLiteral("haomontscd")))
        p.exec(QStringLiteral("INSERT INTO %1 (IDTSCD, sohaomontang, Strsohaomontang, nam, lydotanggiam, "
                              "LoaichitietNGHM, Ngayct, Ngayctchuan) SELECT idtscd, sohaomonnam, Strsohaomonnam, "
                              "namhaomon, 'Tính hao mòn TS năm ' || namhaomon, 'haomonnam', '31/12/' || namhaomon, "
                              "namhaomon || '1231' FROM %2 WHERE idtscd IN %3 AND sohaomonnam > 0 ORDER BY ID")
                   .arg(nghm, p.t(p.tgt, QStringLiteral("haomontscd")), kNew));
    p.exec(QStringLiteral("INSERT INTO %1 (IDTSCD, soluonggiam, Strsoluonggiam, donvitinh, Sohieuct, Ngayct, "
                          "Ngayctchuan, LoaichitietNGHM, lydotanggiam) SELECT ID, soluong, Strsoluong, Donvitinh, "
                          "sohieuctgiam, ngayctgiam, ngayctgiamchuan, 'Ghi giảm GT còn lại', lydogiam FROM %2 "
                          "WHERE ID IN %3 AND coalesce(ngayctgiam, '') <> '' ORDER BY ID")
               .arg(nghm, tscd, kNew));
    p.exec(QStringLiteral("UPDATE %1 SET nam = substr(Ngayct, -4) WHERE IDTSCD IN %2 AND coalesce(Ngayct, '') <> ''")
               .arg(nghm, kNew));
    if (!p.ok)
        return false;
    // Each imported asset still held is recomputed from its rows, on the
    // target's connection and inside the part's transaction.
    WriteContext ctx = *p.target;
    ctx.session = &p.s;
    ctx.assets = db::Database(&p.s, p.tgt);
    db::Recordset rs = db::Recordset::dynaset(
        p.s, QStringLiteral("SELECT * FROM %1 WHERE ID IN %2 AND soluong > 0 ORDER BY ID").arg(tscd, kNew));
    bool ok = rs.ok();
    for (int i = 0; ok && i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        ok = recomputeAssetLedger(ctx, rs);
    }
    if (!ok) {
        p.ok = false;
        p.step = QStringLiteral("TinhChiTietTSCD");
        p.error = p.s.lastError();
        p.code = p.s.lastErrorCode();
        return false;
    }
    if (rs.recordCount() > 0) {
        p.exec(QStringLiteral("UPDATE %1 SET giatriconlai = 0, Strgiatriconlai = '' WHERE giatriconlai < 0").arg(tscd));
        p.exec(QStringLiteral("UPDATE %1 SET giatriconlai = 0, Strgiatriconlai = '' WHERE giatriconlai < 0").arg(nghm));
    }
    return p.ok;
}

// ------------------------------------------------------------- one import

// Attaches source and target for one import; detaches on destruction. The
// import writes the target through `target`: the caller's session and
// rights, the target file in the slot of the file it is.
struct Files {
    WriteContext target;
    ImportSource source;
    QString tgt;
    bool ownTarget = false;
    bool ok = false;
    // The engine refused to attach a file (the session's last error is that
    // refusal's).
    bool attachRefused = false;
    QTemporaryDir copyDir;
    Files(const WriteContext& ctx, db::Database WriteContext::*slot, const QString& sourcePath,
          const QString& targetPath, const ImportSource* opened)
    {
        target.session = ctx.session;
        target.year = ctx.year;
        target.lockDate = ctx.lockDate;
        target.rights = ctx.rights;
        target.userName = ctx.userName;
        if (!ctx.session)
            return;
        db::Session& s = *ctx.session;
        // A conversion the caller already made of this very file is read as
        // it is: the file was checked once, and what was checked is imported.
        const ImportSource* from = nullptr;
        if (opened && opened->converted() && opened->path() == sourcePath)
            from = opened;
        if (!from) {
            // A file imported into itself is read from a copy: two
            // attachments of one file would lock each other out.
            QString path = sourcePath;
            if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(targetPath).canonicalFilePath()) {
                path = copyDir.path() + QStringLiteral("/") + QFileInfo(sourcePath).fileName();
                if (!copyDir.isValid() || !files::copy(sourcePath, path))
                    return;
            }
            if (!source.open(path))
                return;
            from = &source;
        }
        const QString uri = QUrl::fromLocalFile(QFileInfo(from->readPath()).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=ro");
        if (!s.attach(kSrc, uri, true)) {
            attachRefused = true;
            return;
        }
        tgt = s.schemaOfPath(targetPath);
        if (tgt.isEmpty()) {
            tgt = QStringLiteral("dich");
            if (!QFileInfo(targetPath).isFile()) {
                s.detach(kSrc);
                return;
            }
            if (!s.attach(tgt, targetPath)) {
                attachRefused = true;
                s.detach(kSrc);
                return;
            }
            ownTarget = true;
        }
        target.*slot = file();
        ok = true;
    }
    ~Files()
    {
        if (!target.session)
            return;
        db::Session& s = *target.session;
        if (s.isAttached(kSrc))
            s.detach(kSrc);
        if (ownTarget)
            s.detach(tgt);
    }
    db::Session& s() const { return *target.session; }
    db::Database file() const { return db::Database(target.session, tgt); }
};

// The import's own refusal when its files cannot be attached: told as
// before, the part "mo file" failed. A disk full or failing as they are
// attached (the engine then reads the files, and rolls back a journal a
// failed write left) is told by its cause.
ImportResult openFailed(Write<ImportResult>& w, const Files& f, const ImportNotice& tell, const QString& words)
{
    w.result.failedParts = {QStringLiteral("mo file")};
    if (f.attachRefused) {
        const int code = w.db().lastErrorCode() & 0xff;
        if (code == SQLITE_IOERR || code == SQLITE_FULL) {
            const QString cause = writeObstacleMessage(w.ctx(), {}, importFailureWords());
            if (!cause.isEmpty()) {
                GhiLog(QStringLiteral("Nhap du lieu (mo file) : ") + w.db().lastError());
                return w.refuse(cause);
            }
        }
    }
    if (tell)
        tell(words);
    w.result.failedParts = {QStringLiteral("mo file")};
    return w.refuse(mergeFailedMessage(w.result.failedParts));
}

// Notes a part that failed in the result: the first cause found is told;
// the parts failed without one are named.
void partFailed(ImportResult& result, const QString& name, const WriteResult& r, const QString& otherwise)
{
    const bool causeTold = toldApart(result);
    result.failedParts << name;
    result.ok = false;
    if (!causeTold)
        result.message = r.message == otherwise ? mergeFailedMessage(result.failedParts) : r.message;
}

// The year of a finance file by its name "TCCD<year>.MDB"; `otherwise` for
// any other name.
QString targetYear(const QString& path, const QString& otherwise)
{
    static const QRegularExpression name(QStringLiteral("^TCCD(\\d{4})\\."), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(QFileInfo(path).fileName());
    return m.hasMatch() ? m.captured(1) : otherwise;
}

// Runs one part as a writer of its own: one transaction over the target
// alone (the source is attached read-only). A failure rolls back, is logged
// and named in the result; a cause the user can act on is its message.
bool runPart(const Files& f, const WriterDecl& decl, const QString& name, ImportResult& result,
             const std::function<void(Part&)>& body)
{
    Write<> w(f.target, decl);
    w.setOtherwise(mergeFailedMessage({name}));
    Part p{f.s(), f.tgt};
    p.target = &f.target;
    WriteResult r;
    if (!w.begin({f.file()})) {
        r = w.fail(QStringLiteral("bắt đầu"));
    } else {
        body(p);
        p.restoreError();
        // The log names the part and its file, as it always did.
        r = p.ok ? w.commit() : w.fail((p.step.isEmpty() ? name : p.step) + QStringLiteral(" -  ") + f.s().pathOf(f.tgt));
    }
    if (r.ok)
        return true;
    partFailed(result, name, r, w.otherwise());
    return false;
}

// A part whose look at what it would import could not be read (a disk
// failing, a file another machine kept beyond the wait): failed as a part
// that could not be written, its cause named, nothing of it imported. Never
// taken for a part already imported.
void lookupFailed(const Files& f, const WriterDecl& decl, const QString& name, ImportResult& result)
{
    Write<> w(f.target, decl);
    w.setOtherwise(mergeFailedMessage({name}));
    partFailed(result, name, w.fail(QStringLiteral("xem du lieu da nhap -  ") + f.s().pathOf(f.tgt)), w.otherwise());
}

void compact(db::Session& s, const QString& tgt)
{
    if (!s.exec(QStringLiteral("VACUUM ") + q(tgt)))
        GhiLog(QStringLiteral("Nhap du lieu: khong nen duoc file ") + s.pathOf(tgt));
}

// Rows (lowest id first) of a source table that `where` keeps ("" all), each
// with the values of `cols`; at most `limit` of them (0: all). `read` is
// false when the source could not be read.
QList<QVariantList> sourceRows(db::Session& s, const QString& table, const QStringList& cols, const QString& where,
                               int limit, bool* read = nullptr)
{
    QStringList sel;
    for (const QString& c : cols)
        sel << q(c);
    const QString real = s.tableName(kSrc, table);
    db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT %1 FROM %2.%3%4 ORDER BY ID%5")
               .arg(sel.join(u','), q(kSrc), q(real), where,
                    limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()));
    if (read)
        *read = rs.ok();
    QList<QVariantList> out;
    for (int r = 0; rs.ok() && r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < cols.size(); ++c)
            row << rs.valueAt(r, c);
        out << row;
    }
    return out;
}

// First row (lowest id) of a source table that `where` keeps; empty when
// none, nothing when the source could not be read.
std::optional<QVariantList> firstRow(db::Session& s, const QString& table, const QStringList& cols,
                                     const QString& where = QString())
{
    bool read = false;
    const QList<QVariantList> rows = sourceRows(s, table, cols, where, 1, &read);
    if (!read)
        return std::nullopt;
    return rows.isEmpty() ? QVariantList() : rows.first();
}

// The vouchers the merge takes: those with at least one line.
QString takenVouchers(db::Session& s)
{
    if (!s.hasTable(kSrc, QStringLiteral("chitietct")))
        return QStringLiteral(" WHERE 0");
    return QStringLiteral(" WHERE ID > 0 AND ID IN (SELECT IDCT FROM %1.%2)")
        .arg(q(kSrc), q(s.tableName(kSrc, QStringLiteral("chitietct"))));
}

// Whether the file of `schema` holds the table; nothing when the file could
// not be read (the session's error then tells why).
std::optional<bool> holds(db::Session& s, const QString& schema, const QString& table)
{
    if (s.hasTable(schema, table))
        return true;
    if (!s.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(q(schema))).isValid())
        return std::nullopt;
    return false;
}

// Does the target hold a row equal in every column to `vals` (Null equal
// to Null)? A target without the table is taken as holding it (the part is
// skipped). Nothing when the target could not be read: the part is then
// neither skipped nor imported.
std::optional<bool> alreadyIn(db::Session& s, const QString& tgt, const QString& table, const QStringList& cols,
                              const QVariantList& vals)
{
    const std::optional<bool> there = holds(s, tgt, table);
    if (!there || !*there)
        return there ? std::optional<bool>(true) : std::nullopt;
    QStringList conds;
    for (const QString& c : cols)
        conds << q(c) + QStringLiteral(" IS ?");
    const QVariant n = s.scalar(QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3")
                                    .arg(q(tgt), q(s.tableName(tgt, table)), conds.join(QStringLiteral(" AND "))),
                                vals);
    if (!n.isValid())
        return std::nullopt;
    return n.toLongLong() > 0;
}

} // namespace

bool GhepBangChaCon(db::Session& s, const QString& srcSchema, const QString& tgtSchema, const QString& key)
{
    Q_UNUSED(srcSchema);
    Part p{s, tgtSchema};
    merge(p, key);
    return p.ok;
}

// -------------------------------------------------------------- accounting

ImportResult NhapDuLieuKeToan(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened)
{
    Write<ImportResult> w(ctx, kAccountingImportWriter);
    if (w.refused())
        return w.result;
    if (Write<> reports(ctx, kReportsImportWriter); reports.refused())
        return w.refuse(reports.result.message);
    Files f(ctx, &WriteContext::finance, source, target, opened);
    if (!f.ok)
        return openFailed(w, f, tell,
                          QStringLiteral("Gặp lỗi, không nhập được dữ liệu kế toán, vật tư và báo cáo tài chính!\r\n"
                                         " Có thể chọn file TCCDxxxx.MDB để nhập lại! "));
    ImportResult& result = w.result;
    result.ok = true;
    db::Session& s = f.s();
    const QString tgt = f.tgt;
    // Accounting part. The duplicate test reads the first voucher the merge
    // takes: a first voucher without lines would never be found again.
    const std::optional<bool> sourceVouchers = holds(s, kSrc, QStringLiteral("chungtu"));
    if (!sourceVouchers)
        lookupFailed(f, kAccountingImportWriter, QStringLiteral("dữ liệu kế toán, vật tư"), result);
    if (sourceVouchers && *sourceVouchers) {
        const QString taken = takenVouchers(s);
        const QVariant counted = s.scalar(QStringLiteral("SELECT count(*) FROM %1.%2%3")
                                              .arg(q(kSrc), q(s.tableName(kSrc, QStringLiteral("chungtu"))), taken));
        const qint64 vouchers = counted.toLongLong();
        std::optional<bool> go = counted.isValid() ? std::optional<bool>(true) : std::nullopt;
        if (go && vouchers > 0) {
            const QStringList key = {QStringLiteral("sohieuct"), QStringLiteral("ngayct"), QStringLiteral("Strtsovnd")};
            const std::optional<QVariantList> first = firstRow(s, QStringLiteral("chungtu"), key, taken);
            const std::optional<bool> in =
                first ? alreadyIn(s, tgt, QStringLiteral("chungtu"), key, *first) : std::nullopt;
            go = in ? std::optional<bool>(!*in) : std::nullopt;
        }
        if (!go)
            lookupFailed(f, kAccountingImportWriter, QStringLiteral("dữ liệu kế toán, vật tư"), result);
        if (go && *go && ask)
            go = ask(QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?"));
        // What the part changes of the target year's closing balances and stock.
        bool balancesChanged = vouchers > 0, stockChanged = false;
        carrymark::Carried stale;
        if (go && *go && runPart(f, kAccountingImportWriter, QStringLiteral("dữ liệu kế toán, vật tư"), result, [&](Part& p) {
                // Opening balances; a source without vouchers skips the
                // balances the target already holds equal.
                if (p.has(kSrc, QStringLiteral("sodudaunam")) && p.has(tgt, QStringLiteral("sodudaunam"))) {
                    const QStringList cols = p.shared(QStringLiteral("sodudaunam"), true);
                    QStringList sel, same;
                    for (const QString& c : cols) {
                        sel << QStringLiteral("x.") + q(c);
                        same << QStringLiteral("y.%1 IS x.%1").arg(q(c));
                    }
                    QString cond;
                    if (vouchers == 0)
                        cond = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 y WHERE %2)")
                                   .arg(p.t(tgt, QStringLiteral("sodudaunam")), same.join(QStringLiteral(" AND ")));
                    p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 x%5")
                               .arg(p.t(tgt, QStringLiteral("sodudaunam")), cols.join(u','), sel.join(u','),
                                    p.t(kSrc, QStringLiteral("sodudaunam")), cond));
                    balancesChanged = balancesChanged || (p.ok && s.changes() > 0);
                    p.exec(QStringLiteral("UPDATE %1 SET loaitien = 'Đồng Việt Nam' WHERE loaitien = ''")
                               .arg(p.t(tgt, QStringLiteral("sodudaunam"))));
                }
                merge(p, QStringLiteral("chungtu"));
                // Materials rows follow their voucher's new id.
                if (p.has(kSrc, QStringLiteral("vattuHH")) && p.has(tgt, QStringLiteral("vattuHH"))) {
                    const QStringList cols = p.shared(QStringLiteral("vattuHH"), true);
                    QStringList sel;
                    for (const QString& c : cols)
                        sel << (c.compare(QLatin1String("idct"), Qt::CaseInsensitive) == 0
                                    ? QStringLiteral("coalesce((SELECT m.new FROM temp.nhap_map m WHERE m.old = x.idct), x.idct)")
                                    : QStringLiteral("x.") + q(c));
                    p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 x ORDER BY x.rowid")
                               .arg(p.t(tgt, QStringLiteral("vattuHH")), cols.join(u','), sel.join(u','),
                                    p.t(kSrc, QStringLiteral("vattuHH"))));
                    stockChanged = stockChanged || (p.ok && s.changes() > 0);
                }
                for (const char* t : {"tonghopvattuHH", "vattuHHdaunam"}) {
                    const QString table = QString::fromLatin1(t);
                    if (!p.has(kSrc, table) || !p.has(tgt, table))
                        continue;
                    const QStringList cols = p.shared(table, true);
                    // The opening stock replaced: the closing stock moves
                    // unless both were empty (the summary only follows).
                    const bool opening = table == QLatin1String("vattuHHdaunam");
                    p.exec(QStringLiteral("DELETE FROM ") + p.t(tgt, table));
                    stockChanged = stockChanged || (opening && p.ok && s.changes() > 0);
                    p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                               .arg(p.t(tgt, table), cols.join(u','), p.t(kSrc, table)));
                    stockChanged = stockChanged || (opening && p.ok && s.changes() > 0);
                }
                if (p.has(kSrc, QStringLiteral("UNC")))
                    merge(p, QStringLiteral("UNC"));
                // Read under the part's lock of the target.
                if (p.ok) {
                    stale = carrymark::read(f.file(), targetYear(target, ctx.year));
                    stale.balances = stale.balances && balancesChanged;
                    stale.stock = stale.stock && stockChanged;
                }
            })) {
            result.merged = true;
            result.staleCarry = stale;
            if (tell)
                tell(QStringLiteral("Đã nhập xong dữ liệu kế toán, vật tư!"));
        }
    }

    // Report part.
    const std::optional<bool> sourceReports = holds(s, kSrc, QStringLiteral("baocaoNSCD"));
    const QVariant reports = !sourceReports  ? QVariant()
                             : *sourceReports ? s.scalar(QStringLiteral("SELECT count(*) FROM %1.%2")
                                                             .arg(q(kSrc), q(s.tableName(kSrc, QStringLiteral("baocaoNSCD")))))
                                              : QVariant(0);
    if (!reports.isValid())
        lookupFailed(f, kReportsImportWriter, QStringLiteral("báo cáo tài chính"), result);
    if (reports.toLongLong() > 0) {
        const QStringList key = {QStringLiteral("tendonvi"), QStringLiteral("loaidonvi"), QStringLiteral("kybaocao"),
                                 QStringLiteral("loaibaocao")};
        // An old edition's reports are held converted: the lookup converts
        // them the same way and tests the first report the merge keeps (a
        // kind that no longer exists is dropped).
        const bool oldEdition =
            s.scalar(QStringLiteral("SELECT count(*) FROM %1.%2 WHERE substr(loaibaocao, 4, 1) = '-'")
                         .arg(q(kSrc), q(s.tableName(kSrc, QStringLiteral("baocaoNSCD")))))
                .toLongLong() == 0;
        QVariantList first;
        bool read = false;
        for (QVariantList row : sourceRows(s, QStringLiteral("baocaoNSCD"), key, QString(), oldEdition ? 0 : 1, &read)) {
            if (oldEdition)
                for (const TitleRule& r : kTitleRules) {
                    QVariant& v = row[qstrcmp(r.column, "loaibaocao") == 0 ? 3 : 1];
                    if (!v.isNull() && vntext::likeMatch(QString::fromUtf8(r.pattern), v.toString()))
                        v = r.prefix ? QString::fromUtf8(r.prefix) + v.toString() : QString::fromUtf8(r.value);
                }
            if (first.isEmpty())
                first = row;
            if (row.value(3).toString() != QLatin1String("BCsai")) {
                first = row;
                break;
            }
        }
        const std::optional<bool> in =
            read ? alreadyIn(s, tgt, QStringLiteral("baocaoNSCD"), key, first) : std::nullopt;
        if (!in)
            lookupFailed(f, kReportsImportWriter, QStringLiteral("báo cáo tài chính"), result);
        bool go = in && !*in;
        if (go && ask)
            go = ask(QStringLiteral("Có nhập dữ liệu báo cáo tài chính không?"));
        if (go && runPart(f, kReportsImportWriter, QStringLiteral("báo cáo tài chính"), result, [&](Part& p) {
                merge(p, QStringLiteral("baocaoNSCD"));
                merge(p, QStringLiteral("tonghopbaocaoNSCD"));
            })) {
            result.merged = true;
            if (tell)
                tell(QStringLiteral("Đã nhập xong dữ liệu báo cáo tài chính!"));
        }
    }
    if (result.merged)
        compact(s, tgt);
    return result;
}

// ------------------------------------------------------------------ assets

ImportResult NhapDuLieuTaiSan(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened)
{
    Write<ImportResult> w(ctx, kAssetsImportWriter);
    if (w.refused())
        return w.result;
    Files f(ctx, &WriteContext::assets, source, target, opened);
    if (!f.ok)
        return openFailed(w, f, tell,
                          QStringLiteral("Gặp lỗi, không nhập được dữ liệu tài sản! Có thể chọn file VTTS.MDB để nhập lại! "));
    ImportResult& result = w.result;
    result.ok = true;
    db::Session& s = f.s();
    const std::optional<bool> fromHas = holds(s, kSrc, QStringLiteral("TSCD"));
    const std::optional<bool> toHas = fromHas ? holds(s, f.tgt, QStringLiteral("TSCD")) : std::nullopt;
    if (!toHas) {
        lookupFailed(f, kAssetsImportWriter, QStringLiteral("tài sản"), result);
        return result;
    }
    if (!*fromHas || !*toHas)
        return result;
    const QStringList key = {QStringLiteral("TenTS"), QStringLiteral("SohieuTS")};
    const std::optional<QVariantList> first = firstRow(s, QStringLiteral("TSCD"), key);
    const std::optional<bool> in =
        !first ? std::nullopt : first->isEmpty() ? std::optional<bool>(true) : alreadyIn(s, f.tgt, QStringLiteral("TSCD"), key, *first);
    if (!in) {
        lookupFailed(f, kAssetsImportWriter, QStringLiteral("tài sản"), result);
        return result;
    }
    if (*in)
        return result;
    if (ask && !ask(QStringLiteral("Có nhập dữ liệu tài sản cố định không?")))
        return result;
    const bool old = !s.hasTable(kSrc, QStringLiteral("chitietNGHM"));
    if (!runPart(f, kAssetsImportWriter, QStringLiteral("tài sản"), result, [&](Part& p) {
            merge(p, QStringLiteral("tscd"));
            if (p.ok)
                depreciationNames(p);
            if (old && p.ok)
                oldAssetRows(p);
        }))
        return result;
    result.merged = true;
    compact(s, f.tgt);
    if (tell)
        tell(QStringLiteral("Đã nhập xong dữ liệu tài sản cố định!"));
    return result;
}

// ------------------------------------------------------------------- lists

namespace {

struct List {
    const char* table;
    const char* rows;       // staging condition ("" all rows)
    QStringList key;
};

const QList<List>& lists()
{
    static const QList<List> l = {
        {"doituong", "", {QStringLiteral("Tendoituong"), QStringLiteral("Tenphongban"), QStringLiteral("Loaidoituong")}},
        {"khoidonvi", "", {QStringLiteral("khoidonvi")}},
        {"loaict", "cothesua IS NOT 'K'", {QStringLiteral("LoaiCT")}},
        {"loaidoituong", "", {QStringLiteral("Loaidoituong")}},
        {"loaidonvi", "cothesua IS NOT 'K'", {QStringLiteral("loaidonvi")}},
        {"loaitien", "cothesua IS NOT 'K'", {QStringLiteral("loaitien")}},
        {"loaits", "cothesua IS NOT 'K'", {QStringLiteral("maloaits")}},
        {"loaivattu", "", {QStringLiteral("mavt")}},
        // Also none of its report columns set (see placedInNoReport).
        {"mlnscd", "cothesua IS NOT 'K' AND ketoan+ketoansnct > 0", {QStringLiteral("muc"), QStringLiteral("tieumuc")}},
        {"mlnsnn", "length(muc) > 3", {QStringLiteral("muc"), QStringLiteral("tieumuc")}},
        {"loaikhoan", "", {QStringLiteral("loai"), QStringLiteral("khoan")}},
        {"nganhang", "", {QStringLiteral("tennganhang"), QStringLiteral("Sohieutaikhoannganhang")}},
        {"nguonkp", "cothesua IS NOT 'K'", {QStringLiteral("nguonkp")}},
        {"phongban", "", {QStringLiteral("tenphongban")}},
        {"taikhoan", "", {QStringLiteral("Mataikhoan")}},
    };
    return l;
}

// Key of a row as one text: Null parts are empty text.
QString keyExpr(const QString& alias, const QStringList& key)
{
    QStringList parts;
    for (const QString& k : key)
        parts << QStringLiteral("coalesce(%1.%2, '')").arg(alias, q(k));
    return parts.join(QStringLiteral(" || "));
}

// The union budget items a report layout places are the program's own: of
// the source's chart only rows in no layout are brought. A file of this
// program has no column for some layouts of earlier ones: a layout whose
// column the source lacks places none of its rows.
QString placedInNoReport(const QStringList& sourceColumns)
{
    QStringList placed;
    for (const char* c : {"dutoan", "quyettoan", "thdutoan", "thquyettoan", "dutoansnct", "bcketquasnct", "kddv", "dn"})
        if (hasCol(sourceColumns, QString::fromLatin1(c)))
            placed << QString::fromLatin1(c);
    return placed.isEmpty() ? QString() : QStringLiteral(" AND ") + placed.join(u'+') + QStringLiteral(" = 0");
}

void mergeList(Part& p, const List& l, const QString& year, bool& any)
{
    const QString t = QString::fromLatin1(l.table);
    if (!p.has(kSrc, t) || p.rows(kSrc, t) == 0 || !p.has(p.tgt, t))
        return;
    any = true;
    const QStringList cols = p.shared(t, true);
    for (const QString& k : l.key)
        if (!hasCol(cols, k)) {
            GhiLog(QStringLiteral("Nhap du lieu: bang ") + t + QStringLiteral(" thieu cot ") + k);
            return;
        }
    const bool before2009 = year < QLatin1String("2009");
    QString cond = QString::fromLatin1(l.rows);
    if (t == QLatin1String("mlnscd"))
        cond += placedInNoReport(p.cols(kSrc, t));
    if ((t == QLatin1String("loaits") || t == QLatin1String("mlnsnn")) && before2009)
        cond.clear();
    if (t == QLatin1String("taikhoan")) {
        // Accounts both sides hold take the source's settings; built-in
        // accounts are never added.
        QStringList set;
        for (const char* c : {"chuyensodu", "chutat", "nganhang", "doituong", "phongban", "loaitien", "MLNSNN"})
            if (hasCol(cols, QString::fromLatin1(c)))
                set << QStringLiteral("%1 = (SELECT s.%1 FROM %2 s WHERE s.Mataikhoan = %3.Mataikhoan COLLATE NOCASE "
                                      "ORDER BY s.rowid LIMIT 1)")
                           .arg(q(QString::fromLatin1(c)), p.t(kSrc, t), p.t(p.tgt, t));
        if (!set.isEmpty())
            p.exec(QStringLiteral("UPDATE %1 SET %2 WHERE Mataikhoan IN (SELECT Mataikhoan FROM %3)")
                       .arg(p.t(p.tgt, t), set.join(u','), p.t(kSrc, t)));
        cond = QStringLiteral("cothesua IS NOT 'K'");
    }
    if (before2009 && t == QLatin1String("mlnsnn"))
        p.exec(QStringLiteral("DELETE FROM %1 WHERE length(muc) > 3").arg(p.t(p.tgt, t)));
    if (before2009 && t == QLatin1String("loaits"))
        p.exec(QStringLiteral("DELETE FROM %1 WHERE cothesua = 'K'").arg(p.t(p.tgt, t)));
    QStringList ins = cols;
    QString extra;
    if (t == QLatin1String("mlnscd")) {
        ins.clear();
        for (const char* c : {"Muc", "Tieumuc", "Chitieu", "ketoan", "ketoansnct"})
            if (hasCol(cols, QString::fromLatin1(c)))
                ins << QString::fromLatin1(c);
        extra = QStringLiteral(" AND (x.ketoan > 0 OR x.ketoansnct > 0)");
    }
    QStringList sel, quoted;
    for (const QString& c : ins) {
        sel << QStringLiteral("x.") + q(c);
        quoted << q(c);
    }
    p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT DISTINCT %3 FROM %4 x WHERE %5 %6 AND NOT EXISTS "
                          "(SELECT 1 FROM %1 y WHERE (%7) = (%8) COLLATE NOCASE) ORDER BY 1")
               .arg(p.t(p.tgt, t), quoted.join(u','), sel.join(u','), p.t(kSrc, t),
                    cond.isEmpty() ? QStringLiteral("1") : QStringLiteral("(") + cond.replace(QStringLiteral("cothesua"), QStringLiteral("x.cothesua")) + u')',
                    extra, keyExpr(QStringLiteral("y"), l.key), keyExpr(QStringLiteral("x"), l.key)));
    if (t == QLatin1String("phongban"))
        p.exec(QStringLiteral("UPDATE %1 SET Maphongban = chutat WHERE coalesce(Maphongban, '') = ''").arg(p.t(p.tgt, t)));
    if (t == QLatin1String("taikhoan") && year >= QLatin1String("2007")) {
        // Withdrawn accounts go unless a line or a balance of the year uses
        // them.
        p.exec(QStringLiteral("DELETE FROM %1 WHERE Mataikhoan IN ('343', '344') AND NOT EXISTS "
                              "(SELECT 1 FROM temp.nhap_dung d WHERE d.tk = %1.Mataikhoan)")
                   .arg(p.t(p.tgt, t)));
    }
}

} // namespace

ImportResult NhapBangThamKhao(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened)
{
    Write<ImportResult> w(ctx, kReferenceImportWriter);
    if (w.refused())
        return w.result;
    Files f(ctx, &WriteContext::reference, source, target, opened);
    if (!f.ok)
        return openFailed(w, f, tell,
                          QStringLiteral("Gặp lỗi, không nhập được các bảng tham khảo!\r\n Có thể chọn file HTxxxx.MDB để nhập lại! "));
    ImportResult& result = w.result;
    result.ok = true;
    db::Session& s = f.s();
    if (ask && !ask(QStringLiteral("Có nhập các bảng tham khảo không?")))
        return result;
    // Year of the target: its name HT<year>.MDB.
    const QString name = QFileInfo(target).fileName();
    const QString year = name.size() >= 10 ? name.right(10).mid(2, 4) : QString();

    // Accounts in use in the year's finance file beside the target, read
    // before the part opens its transaction (the file is attached apart).
    s.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nhap_dung (tk TEXT COLLATE NOCASE)"));
    s.exec(QStringLiteral("DELETE FROM temp.nhap_dung"));
    const QString finance = QFileInfo(target).absolutePath() + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
    QString tc = s.schemaOfPath(finance);
    std::unique_ptr<db::ScopedAttach> att;
    if (tc.isEmpty() && QFileInfo(finance).isFile()) {
        att = std::make_unique<db::ScopedAttach>(s, finance);
        if (att->ok())
            tc = att->alias();
    }
    if (!tc.isEmpty()) {
        for (const auto& [table, cols] : {std::pair{QStringLiteral("chitietct"), QStringList{QStringLiteral("Matkno"), QStringLiteral("Matkco")}},
                                          std::pair{QStringLiteral("sodudaunam"), QStringList{QStringLiteral("matk")}}})
            if (s.hasTable(tc, table))
                for (const QString& c : cols)
                    s.exec(QStringLiteral("INSERT INTO temp.nhap_dung SELECT DISTINCT substr(%1, 1, 3) FROM %2.%3 WHERE %1 LIKE '343%' OR %1 LIKE '344%'")
                               .arg(q(c), q(tc), q(s.tableName(tc, table))));
    }
    att.reset();

    bool any = false;
    runPart(f, kReferenceImportWriter, QStringLiteral("các bảng tham khảo"), result, [&](Part& p) {
        for (const List& l : lists())
            mergeList(p, l, year, any);
        // Allowed account pairs, cut to three characters.
        if (p.has(kSrc, QStringLiteral("qhetaikhoan")) && p.rows(kSrc, QStringLiteral("qhetaikhoan")) > 0 &&
            p.has(p.tgt, QStringLiteral("qhetaikhoan"))) {
            any = true;
            const QStringList cols = p.shared(QStringLiteral("qhetaikhoan"), true);
            QStringList sel, quoted;
            for (const QString& c : cols) {
                quoted << q(c);
                if (c.compare(QLatin1String("matkno"), Qt::CaseInsensitive) == 0 ||
                    c.compare(QLatin1String("matkco"), Qt::CaseInsensitive) == 0)
                    sel << QStringLiteral("substr(x.%1, 1, 3)").arg(q(c));
                else
                    sel << QStringLiteral("x.") + q(c);
            }
            p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 x WHERE length(x.matkno) >= 3 AND "
                                  "length(x.matkco) >= 3 AND NOT EXISTS (SELECT 1 FROM %1 y WHERE y.matkno = "
                                  "substr(x.matkno, 1, 3) COLLATE NOCASE AND y.matkco = substr(x.matkco, 1, 3) COLLATE NOCASE) ORDER BY x.rowid")
                       .arg(p.t(p.tgt, QStringLiteral("qhetaikhoan")), quoted.join(u','), sel.join(u','),
                            p.t(kSrc, QStringLiteral("qhetaikhoan"))));
        }
        // Unit information, when the target has none to speak of.
        if (p.has(p.tgt, QStringLiteral("thongtinchung")) && p.has(kSrc, QStringLiteral("thongtinchung"))) {
            const QString infoTable = p.t(p.tgt, QStringLiteral("thongtinchung"));
            const QVariant name = p.scalar(QStringLiteral("SELECT Tendonvi FROM %1 ORDER BY rowid LIMIT 1").arg(infoTable));
            const bool hasRow = p.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(infoTable)).toLongLong() > 0;
            // A fresh install's reference file has no unit row: the source's
            // unit, kind, officers and signatures make it.
            if (name.toString().trimmed().size() < 5) {
                static const char* const fields[] = {
                    "TencaptrenTT", "Tendonvi", "Loaidonvi", "Tentinhnganh", "Tenquanhuyen", "CodungTaikhoan",
                    "LadonviSNCT", "NguonKPmacdinh", "TenThutruong", "Phutrachketoan", "Nguoilapbaocao",
                    "Nguoilapphieu", "Thuquy", "Thukho", "Diadanh", "Nguoikythay", "capdutoan", "Khoidonvi",
                    "Diachidienthoai", "Chucdanhthutruong", "Chucdanhphutrachketoan", "Chucdanhlapbaocao",
                    "DekyBC1", "DekyBC2", "DekyBC3", "TennguoikyBC"};
                const QStringList src = p.cols(kSrc, QStringLiteral("thongtinchung"));
                const QStringList dst = p.cols(p.tgt, QStringLiteral("thongtinchung"));
                const QString from = p.t(kSrc, QStringLiteral("thongtinchung"));
                QStringList set, named;
                for (const char* c : fields) {
                    const QString col = QString::fromLatin1(c);
                    if (hasCol(src, col) && hasCol(dst, col)) {
                        set << QStringLiteral("%1 = (SELECT %1 FROM %2 ORDER BY rowid LIMIT 1)").arg(q(col), from);
                        named << q(col);
                    }
                }
                if (!set.isEmpty() && hasRow)
                    p.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT min(rowid) FROM %1)").arg(infoTable, set.join(u',')));
                else if (!set.isEmpty())
                    p.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid LIMIT 1")
                               .arg(infoTable, named.join(u','), from));
            }
        }
    });
    if (any && result.failedParts.isEmpty()) {
        result.merged = true;
        compact(s, f.tgt);
    }
    if (tell && result.failedParts.isEmpty())
        tell(any ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                 : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"));
    return result;
}

} // namespace datafiles

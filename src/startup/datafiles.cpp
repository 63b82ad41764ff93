#include "startup/datafiles.h"
#include "startup/fileutil.h"
#include "startup/globals.h"
#include "startup/log.h"
#include "startup/messages.h"
#include "startup/paths.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "platform/files/files.h"
#include "platform/text/vntext.h"
#include "schema/schema.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

#include <cstdlib>
#include <optional>

namespace {

// Schema name under which the check attaches the file to its own connection.
const QString kSc = QStringLiteral("kiemtra");

struct Kind {
    QStringList keyTables;
    bool needBoth = false;
    std::optional<schemadef::FileKind> fileKind;
};

Kind kindOf(const QString& kind)
{
    using schemadef::FileKind;
    auto is = [&](const char* w) { return kind.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (is("TC"))
        return {{QStringLiteral("TonghopchitietTHNSCD"), QStringLiteral("chungtu")}, true, FileKind::Finance};
    if (is("VTTS"))
        return {{QStringLiteral("TSCD"), QStringLiteral("ChitietNGHM")}, true, FileKind::Assets};
    if (is("HT"))
        return {{QStringLiteral("chitietcttemp"), QStringLiteral("TonghopchitietTHNSCDtemp")}, false, FileKind::Work};
    if (is("HTTK"))
        return {{QStringLiteral("thongtinchung"), QStringLiteral("size")}, false, FileKind::Reference};
    return {};
}

bool pathMatches(const QString& path, const QString& pattern)
{
    return vntext::jetLikeMatch(pattern, path.toLower());
}

bool hasColumn(db::Session& s, const QString& table, const QString& column)
{
    const QStringList cols = s.columns(kSc, table);
    for (const QString& c : cols)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Opens the file for reading: attached to the check's own connection, which
// then refuses every write until a column has to be added.
bool openForCheck(db::Session& s, const QString& path)
{
    if (!s.attach(kSc, path))
        return false;
    return s.exec(QStringLiteral("PRAGMA query_only = 1"));
}

bool allowWrites(db::Session& s)
{
    return s.exec(QStringLiteral("PRAGMA query_only = 0"));
}

// Appends a text column of a later edition: zero-length allowed, not
// required, default the empty text.
bool appendTextColumn(db::Session& s, const QString& table, const QString& column, int size)
{
    if (!allowWrites(s))
        return false;
    const QString real = s.tableName(kSc, table);
    const db::ColumnDef c = db::text(column, size, QVariant(QString(QLatin1String(""))));
    return s.exec(QStringLiteral("ALTER TABLE ") + db::quoteIdent(kSc) + u'.' + db::quoteIdent(real) +
                  QStringLiteral(" ADD COLUMN ") + db::columnSql(c));
}

// Adds what the program declares for the kind and the file lacks: missing
// tables (with their built-in rows) and missing columns, all in one go.
bool upgradeToDeclared(db::Session& s, schemadef::FileKind kind)
{
    const QList<db::TableDef>& decl = schemadef::tables(kind);
    QList<const db::TableDef*> newTables, grownTables;
    for (const db::TableDef& t : decl) {
        const QString real = s.tableName(kSc, t.name);
        if (real.isEmpty()) {
            newTables << &t;
            continue;
        }
        const QStringList have = s.columns(kSc, real);
        for (const db::ColumnDef& c : t.columns) {
            bool found = false;
            for (const QString& h : have)
                if (h.compare(c.name, Qt::CaseInsensitive) == 0) {
                    found = true;
                    break;
                }
            if (!found) {
                grownTables << &t;
                break;
            }
        }
    }
    if (newTables.isEmpty() && grownTables.isEmpty())
        return true;
    if (!allowWrites(s))
        return false;
    db::Transaction tx(s);
    if (!tx.ok())
        return false;
    for (const db::TableDef* t : newTables)
        if (!db::createTable(s, kSc, *t))
            return false;
    for (const db::TableDef* t : grownTables)
        if (!db::appendMissingColumns(s, kSc, *t))
            return false;
    return tx.commit();
}

std::function<void()>& exitHandler()
{
    static std::function<void()> h;
    return h;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

namespace datafiles {

void setExitHandler(std::function<void()> handler)
{
    exitHandler() = std::move(handler);
}

void exitProgram()
{
    if (exitHandler()) {
        exitHandler()();
        return;
    }
    std::exit(1);
}

} // namespace datafiles

bool KiemtraMDB(const QString& path, const QString& kind, const QString& context)
{
    SharedState& g = G();
    if (TonTaiFile(path).isEmpty()) {
        g.gThongBao.clear();
        return false;
    }
    g.gThongBao.clear();
    const bool isTemplate = pathMatches(path, QStringLiteral("*goc.mdb"));
    if (!isTemplate)
        BoChiDoc(path);

    QString failMessage = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang mở file ") + path;
    bool repaired = false;
    const Kind k = kindOf(kind);

    for (;;) {
        bool failed = false;
        bool result = false;
        {
            db::Session s;
            const db::Database dbf(&s, kSc);
            // A file that fails to open before the repair goes to the repair;
            // after it, the next step that needs the file fails in its turn.
            bool opened = openForCheck(s, path);
            if (!opened && !repaired)
                failed = true;

            QString upgradeTable;
            if (pathMatches(path, QStringLiteral("*tccd????.mdb")) || pathMatches(path, QStringLiteral("*vtts.mdb")))
                upgradeTable = QStringLiteral("khoa");
            else if (pathMatches(path, QStringLiteral("*ht????.mdb")))
                upgradeTable = QStringLiteral("Thongtinchung");

            if (!failed && !upgradeTable.isEmpty()) {
                if (!opened || !CoBang(upgradeTable, dbf))
                    failed = true;
                else if (!hasColumn(s, upgradeTable, QStringLiteral("ngaycapnhatchuan")) &&
                         !appendTextColumn(s, upgradeTable, QStringLiteral("ngaycapnhatchuan"), 8))
                    failed = true;
            }
            if (!failed && pathMatches(path, QStringLiteral("*ht????.mdb"))) {
                if (!opened || !CoBang(QStringLiteral("Phongban"), dbf))
                    failed = true;
                else if (!hasColumn(s, QStringLiteral("Phongban"), QStringLiteral("masonsnn")) &&
                         !appendTextColumn(s, QStringLiteral("Phongban"), QStringLiteral("masonsnn"), 50))
                    failed = true;
            }
            if (!failed) {
                failMessage = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang kiểm tra cấu trúc file ") + path;
                if (!opened) {
                    failed = true;
                } else if (!k.keyTables.isEmpty()) {
                    int present = 0;
                    for (const QString& t : k.keyTables)
                        if (CoBang(t, dbf))
                            ++present;
                    result = k.needBoth ? present == k.keyTables.size() : present > 0;
                }
            }
            // A usable file also gets what later editions of the program
            // declare for its kind (templates are left as they are).
            if (!failed && result && k.fileKind && !isTemplate && !upgradeToDeclared(s, *k.fileKind))
                failed = true;
            s.detachAll();
        }
        if (!failed)
            return result;
        if (!repaired) {
            repaired = true;
            compactMDB(path, QStringLiteral("cosua"));
            if (g.gThongBao != QLatin1String("loicompact"))
                continue;
        }
        if (!failMessage.isEmpty())
            GhiLog(failMessage + QStringLiteral(" -  ") + context);
        return false;
    }
}

void compactMDB(const QString& path, const QString& mode)
{
    SharedState& g = G();
    g.gThongBao.clear();
    const QString loi = QStringLiteral("loicompact");
    const QString tmp = path + QStringLiteral("TMP");
    if (QFileInfo::exists(tmp) && !files::remove(tmp)) {
        g.gThongBao = loi;
        return;
    }
    db::Session::instance().detachAll();
    {
        db::Session s;
        if (!s.attach(kSc, path)) {
            g.gThongBao = loi;
            return;
        }
        if (mode.compare(QLatin1String("cosua"), Qt::CaseInsensitive) == 0 && !s.integrityCheck(kSc)) {
            // Damaged indexes are rebuilt from their tables; damage to the
            // tables themselves cannot be repaired here.
            if (!s.exec(QStringLiteral("REINDEX")) || !s.integrityCheck(kSc)) {
                s.detachAll();
                g.gThongBao = loi;
                return;
            }
        }
        if (!s.vacuumInto(kSc, tmp)) {
            s.detachAll();
            files::remove(tmp);
            g.gThongBao = loi;
            return;
        }
        s.detachAll();
    }
    if (QFileInfo::exists(tmp))
        CopyXoaFile(tmp, path, QStringLiteral("copy"),
                    QStringLiteral("Sub compactMDB, copy file da compact ve file hien hanh"));
    if (QFileInfo::exists(tmp) && !files::remove(tmp))
        g.gThongBao = loi;
}

void Khoiphuctudbgoc(const QString& path, const QString& kind, const QString& firstRun, const QString& context)
{
    SharedState& g = G();
    QString kept;
    if (!TonTaiFile(path).isEmpty()) {
        // A second rebuild the same day keeps the earlier copy too.
        const QString base = path + QDate::currentDate().toString(QStringLiteral("ddMMyy"));
        kept = base;
        for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
            kept = base + u'_' + QString::number(n);
        // Without the kept copy the damaged data would be overwritten and
        // lost: leave the file as it is (the failed copy is in the log).
        if (!CopyXoaFileOk(path, kept, QStringLiteral("copy"),
                           QStringLiteral("Sub Khoiphuctudbgoc, copy luu file hong -  ") + context))
            return;
    }
    const QString tpl = DuongDanFileGoc(kind);
    if (!KiemtraMDB(tpl, kind,
                    QStringLiteral("Sub KhoiphuctuDBgoc, kiem tra file goc ") + kind + QStringLiteral("-  ") + context)) {
        HienThongBao(QStringLiteral("file gốc ") + tpl + QStringLiteral(" đã bị hỏng.") + kCrLf +
                         QStringLiteral("Cần copy lại file này từ đĩa gốc !"),
                     QStringLiteral("ok"));
        GhiLog(QStringLiteral("Hong file goc ") + tpl + QStringLiteral(" -  ") + context);
        datafiles::exitProgram();
        return;
    }
    CopyXoaFile(tpl, path, QStringLiteral("copy"),
                QStringLiteral("Sub Khoiphuctudbgoc, copy tao file moi tu file goc -  ") + context);
    BoChiDoc(path);
    if (firstRun == QLatin1String("landau"))
        return;
    const QString first = kept.isEmpty()
                              ? QStringLiteral("Không tìm thấy file dữ liệu đang dùng ") + path + u'.'
                              : QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi.");
    HienThongBao(first + kCrLf + QStringLiteral("Cần sử dụng chức năng 'Khôi phục file ...' ") +
                     QStringLiteral("trong thực đơn 'Quản lý các file dữ liệu tài chính' để khôi phục lại dữ liệu. "),
                 QStringLiteral("ok"));
    GhiLog(QStringLiteral("Thong bao mat du lieu file ") + path + QStringLiteral(" -  ") + context);
    g.gThongBao.clear();
}

void Thaydulieu(const QString& pathInUse, const QString& chosenPath, const QString& kind, const QString& keepPath)
{
    if (!KiemtraMDB(chosenPath, kind, QStringLiteral("Sub Thaydulieu, kiem tra file du lieu cu")))
        return;
    // The file in use is replaced only once its copy is safe, and the change
    // is reported only when the replacement went through.
    if (!keepPath.isEmpty() &&
        !CopyXoaFileOk(pathInUse, keepPath, QStringLiteral("copy"),
                       QStringLiteral("Sub thay du lieu, copy luu file dang dung voi duoi TMP")) &&
        QFileInfo::exists(pathInUse))
        return;
    if (!CopyXoaFileOk(chosenPath, pathInUse, QStringLiteral("copy"),
                       QStringLiteral("Sub thay du lieu, copy file cu thanh file hien hanh")))
        return;
    G().gDaThayDoi = true;
}

void BoChiDoc(const QString& path)
{
    if (TonTaiFile(path).isEmpty())
        return;
    const int a = files::attributes(path);
    bool ok = a >= 0;
    if (ok && (a & files::ReadOnly))
        ok = files::setAttributes(path, a - files::ReadOnly);
    if (!ok)
        HienThongBao(QStringLiteral("Gặp lỗi khi đang sửa tính chất Readonly của file ") + path.trimmed(),
                     QStringLiteral("ok"));
}

// The register's windowless side: kinds, layouts, queries of the two books
// and of a report's lines, the unit's own information and period months.
// Everything here reads the finance and reference files of the run; nothing
// writes but the stored query upkeep.
#include "budget/budgetregister.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/dates.h"

namespace budget {

namespace {

QString q(const db::Database& d, const char* table)
{
    return d.qualify(QLatin1String(table));
}

// A like pattern matching `text` literally, with `prefix` and `suffix` wildcards.
QString likeLiteral(const QString& text, bool anyBefore, bool anyAfter)
{
    QString t = text;
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'%', QStringLiteral("\\%"));
    t.replace(u'_', QStringLiteral("\\_"));
    return (anyBefore ? QStringLiteral("%") : QString()) + t + (anyAfter ? QStringLiteral("%") : QString());
}

const QString kEnteredListSelect =
    QStringLiteral("SELECT b.*, substr(loaibaocao,1,4) || iif(coalesce(idphongban,0)=0,'','(T)') || ' ' || "
                   "Tendonvi AS Tendonvimoi FROM %1 AS b");
const QString kEnteredListOrder =
    QStringLiteral(" ORDER BY loaibaocao,idphongban,loaidonvi,khoidonvi,madonvi,matt,kybaocao,id");

} // namespace

bool isEnteredBook(const QString& book)
{
    return vntext::equalNoCase(book, kEnteredBook);
}

const QList<ReportKind>& reportKinds()
{
    static const QList<ReportKind> table = [] {
        struct R {
            int pos;
            const char* title;
            bool landscape;
            const char* grid;
        };
        const R rows[] = {
            {0, "B05-Báo cáo kết quả thực hiện chế độ tự chủ", false, "DBGridkhoanchi"},
            {1, "B07-Báo cáo quyết toán thu, chi tài chính công đoàn", false, "DBGridquyettoan"},
            {2, "B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn", false, "DBGridtonghopquyettoan"},
            {3, "B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp", false, "DBGridquyettoanDVSN"},
            {4, "B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp", true, "DBGridchitietSNCT"},
            {5, "B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn", true, "DBGridchitietDN"},
            {6, "B14-Báo cáo dự toán thu, chi tài chính công đoàn", false, "DBGriddutoan"},
            {7, "B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên", false, "DBGridquyettoan"},
            {8, "B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn", false, "DBGridtonghopdutoan"},
            {9, "B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN", false, "DBGriddutoan"},
            {10, "B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN", false, "DBGridquyettoan"},
            {19, "B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp", false, "DBGridquyettoanDVSN"},
            {21, "B19-Tổng hợp báo cáo dự toán thu, chi đơn vị sự nghiệp", true, "DBGridchitietSNCT"},
            {22, "B20-Báo cáo tình hình tăng, giảm TSCĐ", false, "DBGridTSCDdoc"},
            {23, "B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ", true, "DBGridchitietTSCD"},
            {25, "S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn", true, "DBGridsotonghopQTNSCD"},
            {26, "S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn", true, "DBGridsotonghopQTNSCD"},
            {27, "B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)", false, "DBGridquyettoan"},
            {28, "B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra", false, "DBGridtonghopdutoan"},
            {29, "B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra", false, "DBGridtonghopquyettoan"},
            {30, "B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)", false, "DBGriddutoan"},
            {31, "B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên", false, "DBGridcstvqtoan"},
            {32, "B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên", false, "DBGridcstvdutoan"},
            {33, "B06-Quyết định thực hiện chế độ tự chủ", false, "DBGridkhoanchi"},
        };
        QList<ReportKind> out;
        for (const R& r : rows) {
            const QString title = QString::fromUtf8(r.title);
            out.append({r.pos, title.left(4), title, r.landscape, QLatin1String(r.grid)});
        }
        return out;
    }();
    return table;
}

const ReportKind* kindOfTitle(const QString& title)
{
    const QString code = title.left(4);
    if (code.size() < 4)
        return nullptr;
    for (const ReportKind& k : reportKinds())
        if (vntext::equalNoCase(k.code, code))
            return &k;
    return nullptr;
}

QString kindTitle(int position)
{
    for (const ReportKind& k : reportKinds())
        if (k.position == position)
            return k.title;
    return QString();
}

QString KieuTrangBaoCao(const QString& title)
{
    return isLandscapeKind(kindCodeOf(title)) ? QStringLiteral("ngang") : QStringLiteral("doc");
}

QStringList kindsForNewReport(bool summaryBook, bool grassroots)
{
    static const int enteredGrassroots[] = {6, 1, 7, 22};
    static const int enteredOther[] = {6, 1, 8, 2, 22, 28, 29, 9, 10, 19, 3, 21, 4, 5, 0, 33};
    static const int summaryGrassroots[] = {26, 25, 30, 27, 31, 32, 22, 23, 1};
    static const int summaryOther[] = {26, 25, 8, 2, 22, 23, 21, 4, 5, 28, 29, 1};
    QStringList out;
    auto add = [&out](const auto& positions) {
        for (int p : positions)
            out << kindTitle(p);
    };
    if (!summaryBook)
        grassroots ? add(enteredGrassroots) : add(enteredOther);
    else
        grassroots ? add(summaryGrassroots) : add(summaryOther);
    return out;
}

const QStringList& detailGridNames()
{
    static const QStringList names = {
        QStringLiteral("DBGriddutoan"),         QStringLiteral("DBGridkhoanchi"),
        QStringLiteral("DBGridquyettoan"),      QStringLiteral("DBGridquyettoanDVSN"),
        QStringLiteral("DBGridcstvdutoan"),     QStringLiteral("DBGridcstvqtoan"),
        QStringLiteral("DBGridtonghopdutoan"),  QStringLiteral("DBGridtonghopquyettoan"),
        QStringLiteral("DBGridchitietSNCT"),    QStringLiteral("DBGridchitietDN"),
        QStringLiteral("DBGridchitietTSCD"),    QStringLiteral("DBGridTSCDdoc"),
        QStringLiteral("DBGridsotonghopQTNSCD"),
    };
    return names;
}

QString ThangDauCuoiKy(const QString& which, const QString& period)
{
    const ReportPeriod p = KhoangThoiGian(period, QString());
    return vntext::equalNoCase(which, QStringLiteral("mutdau")) ? p.fromDateKey : p.toDateKey;
}

QString periodOfTempCode(int code)
{
    switch (code) {
    case 1111: return QStringLiteral("Quý I");
    case 2222: return QStringLiteral("Quý II");
    case 3333: return QStringLiteral("Quý III");
    case 4444: return QStringLiteral("Quý IV");
    case 5555: return QStringLiteral("6 tháng đầu năm");
    case 6666: return QStringLiteral("6 tháng cuối năm");
    case 7777: return QStringLiteral("9 tháng đầu năm");
    case 8888: return QStringLiteral("Cả năm");
    default: return QString();
    }
}

QString Statement::key() const
{
    QString k = sql;
    for (const QVariant& v : params)
        k += QChar(0x1f) + v.toString();
    return k;
}

Statement summaryListQuery(const db::Database& finance)
{
    return {QStringLiteral("SELECT * FROM ") + q(finance, "TonghopbaocaoNSCD") +
                QStringLiteral(" ORDER BY loaibaocao,kybaocao, loaits"),
            {}};
}

Statement enteredListQuery(const db::Database& finance, const ListFilter& filter)
{
    Statement l;
    l.sql = kEnteredListSelect.arg(q(finance, "baocaoNSCD"));
    if (!filter.on)
        return {l.sql + kEnteredListOrder, {}};
    QStringList where;
    auto counts = [](bool tick, const QString& value) { return tick && !value.trimmed().isEmpty(); };
    if (counts(filter.byProvince, filter.province) && filter.panelShown) {
        where << QStringLiteral("(tendonvicap2 = ?)");
        l.params << filter.province;
    }
    if (counts(filter.byDistrict, filter.district)) {
        where << QStringLiteral("(tendonvicap3 = ?)");
        l.params << filter.district;
    }
    if (counts(filter.byUnitKind, filter.unitKind)) {
        where << QStringLiteral("(loaidonvi = ?)");
        l.params << filter.unitKind;
    }
    if (counts(filter.byUnitBlock, filter.unitBlock)) {
        where << QStringLiteral("(khoidonvi = ?)");
        l.params << filter.unitBlock;
    }
    if (counts(filter.byUnitName, filter.unitName)) {
        where << QStringLiteral("(tendonvi LIKE ? ESCAPE '\\')");
        l.params << likeLiteral(filter.unitName, true, true);
    }
    if (counts(filter.byReportKind, filter.reportKind)) {
        where << QStringLiteral("(loaibaocao LIKE ? ESCAPE '\\')");
        l.params << likeLiteral(filter.reportKind.left(5), false, true);
    }
    if (counts(filter.byPeriod, filter.period)) {
        where << QStringLiteral("(kybaocao = ?)");
        l.params << filter.period;
    }
    if (filter.unsettledOnly)
        where << QStringLiteral("(IDphongban > 0)");
    // A ticked filter orders with its own clause, so that it differs from the
    // unfiltered list even with no criterion and reopens the list.
    if (!where.isEmpty())
        l.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    l.sql += QStringLiteral(" ORDER BY loaibaocao,idphongban,loaidonvi,khoidonvi,madonvi,matt,kybaocao, id");
    return l;
}

Statement reportLinesQuery(const db::Database& finance, Book book, KindCode kind, qint64 id, bool byCode)
{
    const bool entered = isEnteredBook(book);
    const db::Params p{id};
    if (isLandscapeKind(kind)) {
        if (entered)
            return {QStringLiteral("SELECT * FROM ") + q(finance, "chitietTHSNCT") +
                        QStringLiteral(" WHERE IDdonvi = ? ORDER BY id"),
                    p};
        if (kind == KindCode::S83 || kind == KindCode::S84)
            return {QStringLiteral("SELECT * FROM ") + q(finance, "TonghopchitietTHNSCD") +
                        QStringLiteral(" WHERE IDdonvi = ? ORDER BY ploaibc,quanhuyen,") +
                        (byCode ? QStringLiteral("tendonvi") : QStringLiteral("tinhnganh")) + QStringLiteral(",id"),
                    p};
        return {QStringLiteral("SELECT * FROM ") + q(finance, "tonghopchitietTHSNCT") +
                    QStringLiteral(" WHERE IDdonvi = ? ORDER BY stt,id"),
                p};
    }
    const QString lines = entered ? q(finance, "chitieuNSCD") : q(finance, "chitieutonghopNSCD");
    if (kind == KindCode::B20)
        return {QStringLiteral("SELECT k.tenloaits AS chitieu, l.* FROM qrChitieuTSCD AS k, ") + lines +
                    QStringLiteral(" AS l WHERE l.IDdonvi = ? AND k.maloaits = l.masomuc ORDER BY l.masomuc, l.stt"),
                p};
    // A chart row without a report group (rows added in the catalogue leave
    // it empty) still names its lines; one with the line's group comes first.
    return {QStringLiteral("SELECT m.chitieu, l.* FROM qrChitieuNSCD AS m, ") + lines +
                QStringLiteral(" AS l WHERE l.IDdonvi = ? AND m.muc = l.masomuc AND m.tieumuc = l.masotieumuc "
                               "AND (m.ploaibc = l.ploaibc OR (coalesce(m.ploaibc, '') = '' AND NOT EXISTS "
                               "(SELECT 1 FROM qrChitieuNSCD AS k WHERE k.muc = l.masomuc AND k.tieumuc = "
                               "l.masotieumuc AND k.ploaibc = l.ploaibc))) ORDER BY l.stt"),
            p};
}

QStringList filterValues(const db::Database& finance, const QString& column)
{
    QStringList out;
    if (!finance.isOpen())
        return out;
    const QString c = db::quoteIdent(column);
    db::Recordset rs = finance.session()->query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE trim(%1) <> ''")
                                                    .arg(c, q(finance, "baocaoNSCD")));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    return out;
}

Statement provinceFilterQuery(const db::Database& finance)
{
    return {QStringLiteral("SELECT DISTINCT tendonvicap2, madonvicap2 FROM ") + q(finance, "baocaoNSCD") +
                QStringLiteral(" WHERE trim(tendonvicap2) <> '' ORDER BY madonvicap2"),
            {}};
}

Statement districtFilterQuery(const db::Database& finance, const QString& province)
{
    if (province.isEmpty())
        return {};
    return {QStringLiteral("SELECT DISTINCT tendonvicap3 FROM ") + q(finance, "baocaoNSCD") +
                QStringLiteral(" WHERE tendonvicap2 = ? AND trim(tendonvicap3) <> ''"),
            {province}};
}

void DocThongTinDonVi(const db::Database& reference, const QString& financePath, OwnUnitInfo& info)
{
    readUnitNames(reference, financePath, info);
}

void updateStoredQueries(const db::Database& finance, const db::Database& reference, const db::Database& work)
{
    auto keep = [](const db::Database& holder, const char* name, const QString& sql) {
        if (!holder.isOpen())
            return;
        db::Session& s = *holder.session();
        const QString n = QLatin1String(name);
        if (s.hasStoredQuery(holder.schemaName(), n) && s.storedQuery(holder.schemaName(), n) == sql)
            return;
        s.setStoredQuery(holder.schemaName(), n, sql);
    };
    if (!reference.isOpen())
        return;
    const QString all = QStringLiteral("SELECT * FROM ");
    if (finance.isOpen())
        keep(work, "QrbaocaoNSCD", all + q(finance, "baocaoNSCD"));
    keep(work, "Qrdonvi", all + q(reference, "phongban"));
    keep(work, "qrMLNSCD", all + q(reference, "MLNSCD"));
    // Kept in the work database, as the others: opening the window writes
    // nothing to the shared files (a view-only user, another machine's save).
    keep(work, "QrchitieuNSCD", all + q(reference, "MLNSCD"));
    keep(work, "QrchitieuTSCD", QStringLiteral("SELECT maloaits, tenloaits, donvitinh FROM ") + q(reference, "loaits"));
    keep(work, "QrloaiTS", all + q(reference, "loaits"));
}

} // namespace budget

// Temporary reports of the units not settled: the units and kinds, and the
// removal of a period's temporary reports.
#include "budget/tempreports.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/writer.h"

#include <QtCore/QSet>

namespace budget {

// The patterns are tried from top to bottom and the first that fits decides. In a Jet pattern ?
// stands for one character and * for a run of any length, so a pattern without a leading * must
// fit from the start of the type. unitsNeedingTempReport() uses the first four characters of the
// title as the kind, so these must stay distinct.
QString temporaryReportTitle(const QString& t)
{
    auto like = [&t](const char16_t* p) { return vntext::jetLikeMatch(p, t); };
    if (like(u"C? quan L?L?*"))
        return QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
    if (like(u"C? s? HCSN*") || like(u"Doanh nghi?p Nh? n??c") || like(u"*V?T*") || like(u"Doanh nghi?p kh?c") ||
        like(u"Nghi?p ?o?n*"))
        return QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    if (like(u"??n v? tr?c thu?c*"))
        return QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN");
    return QString();
}

// Works from the names on the voucher lines towards the unit list. A name yields a unit when the
// list holds it, its type has a title and no report of that kind is stored for the period. The
// rows are read up front and matched in memory with vntext's comparison.
QList<UnsettledUnit> unitsNeedingTempReport(const WriteContext& ctx, const QString& period, bool* named)
{
    db::Session& s = ctx.db();
    QList<UnsettledUnit> out;
    const QString lines = ctx.finance.qualify(QStringLiteral("chitietct"));
    // UNION drops names repeated exactly, within one side or across both, and ORDER BY 1 fixes the
    // order of the returned list.
    const db::Recordset names = db::Recordset::snapshot(
        s, QStringLiteral("SELECT tenphongbanno AS tendonvi FROM %1 WHERE (mucnscd = '43' OR mucnscd = '44') AND "
                          "tenphongbanno <> '' UNION SELECT tenphongbanco FROM %1 WHERE (mucnscd = '43' OR "
                          "mucnscd = '44') AND tenphongbanco <> '' ORDER BY 1")
               .arg(lines));
    // Set before the early return, so that a caller can tell a list that is empty for want of
    // names from one that is empty because the reports exist.
    if (named)
        *named = names.ok() && names.recordCount() > 0;
    if (!names.ok() || names.recordCount() == 0)
        return out;
    const db::Recordset units = db::Recordset::snapshot(
        s, QStringLiteral("SELECT tenphongban, loaidonvi, khoidonvi, maphongban, matt FROM %1 ORDER BY id")
               .arg(ctx.reference.qualify(QStringLiteral("phongban"))));
    const db::Recordset reports = db::Recordset::snapshot(
        s, QStringLiteral("SELECT tendonvi, loaibaocao, kybaocao FROM %1")
               .arg(ctx.finance.qualify(QStringLiteral("baocaoNSCD"))));
    const QString wanted = period.trimmed();
    QSet<QString> seen;
    for (int i = 0; i < names.recordCount(); ++i) {
        const QString name = names.valueAt(i, 0).toString();
        if (name.trimmed().isEmpty())
            continue;
        // The first match in id order wins. u stays -1 for a name the unit list does not hold, and
        // that name is passed over.
        int u = -1;
        for (int j = 0; j < units.recordCount() && u < 0; ++j)
            if (vntext::equalNoCase(units.valueAt(j, 0).toString(), name))
                u = j;
        if (u < 0)
            continue;
        UnsettledUnit d;
        d.name = units.valueAt(u, 0).toString();
        d.type = units.valueAt(u, 1).toString();
        d.block = units.valueAt(u, 2).toString();
        d.code = units.valueAt(u, 3).toString();
        d.sortKey = units.valueAt(u, 4).toString();
        d.title = temporaryReportTitle(d.type);
        if (d.title.isEmpty())
            continue;
        // A name written in two ways on the vouchers is one unit.
        const QString key = vntext::fold(d.name);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // "B08-" and "B08b" differ in the fourth character, so a stored report of one kind does
        // not count as the other.
        const QString kind = d.title.left(4);
        bool has = false;
        for (int j = 0; j < reports.recordCount() && !has; ++j)
            has = vntext::equalNoCase(reports.valueAt(j, 0).toString(), name) &&
                  vntext::equalNoCase(QStringView(reports.valueAt(j, 1).toString()).left(4), kind) &&
                  vntext::equalNoCase(reports.valueAt(j, 2).toString(), wanted);
        if (!has)
            out << d;
    }
    return out;
}

TempReportsRemoved deleteTemporaryReports(const WriteContext& ctx, int code)
{
    Write<TempReportsRemoved> w(ctx, kTempReportsWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    const QString headers = ctx.finance.qualify(QStringLiteral("baocaoNSCD"));
    const QString lines = ctx.finance.qualify(QStringLiteral("chitieuNSCD"));
    if (!w.begin({ctx.finance}))
        return w.fail(QStringLiteral("bắt đầu"));
    // The lines go first: the subquery finds them through their headers, and once the headers are
    // gone it would find none.
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDdonvi IN (SELECT id FROM %2 WHERE IDphongban = ?)").arg(lines, headers),
                {code}))
        return w.fail(QStringLiteral("xoá dòng"));
    // changes() speaks of the latest statement, so the count is taken before the next DELETE runs.
    w.result.lines = int(s.changes());
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDphongban = ?").arg(headers), {code}))
        return w.fail(QStringLiteral("xoá báo cáo"));
    w.result.reports = int(s.changes());
    return w.commit({ctx.finance});
}

} // namespace budget

/*
 * Deletes one saved report and the closing vouchers that belong to it. The voucher ids are
 * gathered first by matching the text of the vouchers, then the report's rows and its header go,
 * and last the vouchers, one by one. The steps share a single write on the finance file, committed
 * only at the end, so an early return leaves before that commit. A voucher held back by the lock
 * date is skipped and does not stop the deletion.
 */
#include "budget/budgetdelete.h"

#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "budget/budgetunit.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/log.h"
#include "core/writer.h"
#include "vouchers/voucherwriter.h"

namespace budget {

namespace {

// The table of a report's lines or unit rows.
QString linesTable(const ReportToDelete& r)
{
    const bool input = isEnteredBook(r.book);
    if (!isLandscapeKind(r.title.kind))
        return input ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    // An entered landscape report has one table whatever its kind; only the summary book splits
    // them. An S84 report is thus in chitietTHSNCT when entered and in TonghopchitietTHNSCD when
    // summarised.
    if (input)
        return QStringLiteral("chitietTHSNCT");
    return isOneOf(r.title.kind, {KindCode::S84, KindCode::S83}) ? QStringLiteral("TonghopchitietTHNSCD")
                                                                  : QStringLiteral("tonghopchitietTHSNCT");
}

} // namespace

QString lockedNoDeleteMessage()
{
    return QStringLiteral("Sổ kế toán đã khoá, không xoá các chứng từ kết chuyển của báo cáo này!");
}

QList<qint64> closingVouchersOfReport(const WriteContext& ctx, const ReportToDelete& r)
{
    QList<qint64> ids;
    // Without the empty test, a report with a blank unit name would equal a blank own name and
    // pass as the own unit's.
    if (!isEnteredBook(r.book) || r.ownName.isEmpty() ||
        !vntext::equalNoCase(r.unitName.trimmed(), r.ownName.trimmed()))
        return ids;
    if (!isOneOf(r.title.kind, {KindCode::B07, KindCode::B07b, KindCode::B08, KindCode::B08b, KindCode::B08c}))
        return ids;
    const QString tag = closingTag(r.title.kind, r.period);
    // Compared as text, which orders four-digit years correctly: "2012" passes, "2011" does not.
    const bool older = ctx.year > QLatin1String("2011") && !isLandscapeKind(r.title.kind);
    if (tag.isEmpty() && !older)
        return ids;
    // Patterns of the old engine, the texts taken literally.
    const QString tagged = budget::patternAsTyped(tag) + QStringLiteral("*");
    // Each "?" stands for one accented letter. No "*" follows the period, so "Quý I" does not also
    // take the vouchers of "Quý II".
    const QString untagged = QStringLiteral("K?t chuy?n chi c?a đ?n v? ") + budget::patternAsTyped(r.period);
    db::Recordset rs = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT ID, noidunggiaodich, loaict FROM %1 ORDER BY ID")
                      .arg(ctx.finance.qualify(QStringLiteral("chungtu"))));
    if (!rs.ok())
        return ids;
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (!vntext::jetLikeMatch(u"Ch?ng t? k?t chuy?n", rs.valueAt(i, QStringLiteral("loaict")).toString()))
            continue;
        const QString text = rs.valueAt(i, QStringLiteral("noidunggiaodich")).toString();
        // An empty tag must be ruled out here, since its pattern would be a bare "*" and match
        // every closing voucher.
        if ((!tag.isEmpty() && vntext::jetLikeMatch(tagged, text)) || (older && vntext::jetLikeMatch(untagged, text)))
            ids << rs.valueAt(i, QStringLiteral("ID")).toLongLong();
    }
    return ids;
}

ReportDeleted deleteReport(const WriteContext& ctx, const ReportToDelete& r)
{
    Write<ReportDeleted> w(ctx, kBudgetDeleteWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    // The closing vouchers are the finance file's, and post no asset.
    if (!w.begin({ctx.finance}))
        return w.fail(QStringLiteral("bắt đầu"));
    const QList<qint64> vouchers = closingVouchersOfReport(ctx, r);
    // IDdonvi holds the report's id in these tables, the same value as the header's id.
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDdonvi = ?").arg(ctx.finance.qualify(linesTable(r))), {r.id}))
        return w.fail(QStringLiteral("xoá dòng"));
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?")
                    .arg(ctx.finance.qualify(isEnteredBook(r.book) ? kEnteredBook : kSummaryBook)),
                {r.id}))
        return w.fail(QStringLiteral("xoá báo cáo"));
    // Counts the rows of the header delete just above, so no other statement may come between
    // them.
    if (s.changes() != 1) {
        GhiLog(QStringLiteral("Xoá báo cáo : the report is gone"));
        return w.refuse(saveFailedMessage());
    }

    // The closing vouchers go as any voucher does; the report's own right
    // stands for the accounting right they need.
    const WriteContext kc = closingVoucherContext(ctx);
    const QString lock = w.current().lockKey();
    const QString chungtu = ctx.finance.qualify(QStringLiteral("chungtu"));
    for (qint64 id : vouchers) {
        const db::Recordset h = db::Recordset::snapshot(
            s, QStringLiteral("SELECT loaict, ngayctchuan, ngaynhapchuan FROM %1 WHERE ID = ?").arg(chungtu), {id});
        if (!h.ok() || h.recordCount() != 1)
            return w.fail(QStringLiteral("chứng từ kết chuyển"));
        // The keys are compared as text. A voucher without a date reads as "", which sorts before
        // any lock key, so it is kept too.
        if (!lock.isEmpty() && (h.valueAt(0, QStringLiteral("ngayctchuan")).toString() <= lock ||
                                h.valueAt(0, QStringLiteral("ngaynhapchuan")).toString() <= lock)) {
            w.result.locked = true;
            continue;
        }
        const vouchers::DeleteResult gone =
            vouchers::deleteVoucher(kc, id, h.valueAt(0, QStringLiteral("loaict")).toString());
        if (!gone.ok)
            return w.refuse(gone.message);
        ++w.result.vouchers;
        w.result.staleCarry |= gone.staleCarry;
    }
    return w.commit({ctx.finance});
}

} // namespace budget

// Closing vouchers from budget figures: found by their tag, removed and
// written again through the voucher writer.
#include "budget/closingvoucher.h"

#include "budget/budgetunit.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/writefailure.h"
#include "core/writer.h"
#include "core/numbers.h"
#include "vouchers/vouchersummary.h"
#include "vouchers/voucheramount.h"
#include "vouchers/voucherwriter.h"

#include <cmath>

namespace budget {

QString closingFailedMessage()
{
    return vouchers::saveFailedMessage();
}

// The wildcard pattern in carryVouchersByTag() and nextClosingVoucherNumber() has to keep matching
// this text; otherwise saved closing vouchers would be neither replaced nor counted in the
// numbering.
QString closingVoucherKind()
{
    return QStringLiteral("Chứng từ kết chuyển");
}

WriteContext closingVoucherContext(const WriteContext& ctx)
{
    WriteContext kc = ctx;
    // The right is added to a copy, so the caller's own context never gains it.
    kc.rights += QStringLiteral("-Ks");
    return kc;
}

QList<qint64> carryVouchersByTag(const WriteContext& ctx, const QString& tagPrefix, bool anywhere)
{
    QList<qint64> ids;
    // An empty tag would leave the bare pattern "*", which fits every described closing voucher,
    // and replaceClosingVouchers() would then delete them all.
    if (tagPrefix.isEmpty())
        return ids;
    // The tag "(k/cB07-CN)" gives "(k/cB07-CN)*", or "*(k/cB07-CN)*" with `anywhere`.
    const QString pattern = (anywhere ? QStringLiteral("*") : QString()) + patternAsTyped(tagPrefix) + QStringLiteral("*");
    const db::Recordset rs = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT ID, noidunggiaodich, loaict FROM %1 WHERE noidunggiaodich LIKE ? ESCAPE '\\' "
                                 "ORDER BY ID")
                      .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
        {vntext::jetPatternToLike(pattern)});
    // The query filters by description only; the kind is tested here, so a voucher of another kind
    // that carries the tag text is left out and not deleted.
    for (int i = 0; i < rs.recordCount(); ++i)
        if (vntext::jetLikeMatch(u"Ch?ng t? k?t chuy?n", rs.valueAt(i, QStringLiteral("loaict")).toString()))
            ids << rs.valueAt(i, QStringLiteral("ID")).toLongLong();
    return ids;
}

int nextClosingVoucherNumber(const WriteContext& ctx)
{
    // Gaps are not filled: numbers 3 and 12 give 13. Since replaceClosingVouchers() deletes first,
    // replacing the voucher numbered 12 in that case gives 4.
    const QVariant max = ctx.db().scalar(
        QStringLiteral("SELECT max(soct) FROM %1 WHERE loaict LIKE ? ESCAPE '\\'")
            .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
        {vntext::jetPatternToLike(u"Ch?ng t? k?t chuy?n")});
    return max.isNull() ? 1 : int(max.toDouble()) + 1;
}

namespace {

// Writes one voucher (lines of 0 dropped; none left, nothing written) and
// its grouped summary rows, inside the caller's transaction.
// A failed statement of its own leaves `message` empty.
ClosingVoucherResult writeClosingVoucher(const WriteContext& ctx, const WriteContext& kc, const ClosingVoucher& v)
{
    ClosingVoucherResult out;
    QList<vouchers::Row> lines;
    QList<int> groupOf;
    for (const ClosingLine& d : v.lines) {
        // Rounding comes before the zero test, so 0.4 is dropped as 0 while 0.5 becomes 1 and
        // stays. Negative amounts stay as well.
        const double amount = std::round(d.amount);
        if (amount == 0)
            continue;
        // Numbered by the lines kept so far, so dropped lines leave no gap.
        vouchers::Row l{{QStringLiteral("chitietctid"), lines.size() + 1},
                        {QStringLiteral("diengiai"), d.description},
                        {QStringLiteral("matkno"), d.debit},
                        {QStringLiteral("matkco"), d.credit}};
        vouchers::setLineAmount(l, vouchers::LineAmount::Vnd,
                                vouchers::roundedToWhole(vouchers::Amount::fromThousandths(qint64(amount))), 0);
        if (v.ownFunds) {
            l.set(QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam"));
            l.set(QStringLiteral("Tennguonkinhphino"), ctx.fund());
            l.set(QStringLiteral("Tennguonkinhphico"), ctx.fund());
            l.set(QStringLiteral("IDNSCD"), 0);
        }
        if (!d.partyDebit.isEmpty())
            l.set(QStringLiteral("Tenphongbanno"), d.partyDebit);
        if (!d.partyCredit.isEmpty())
            l.set(QStringLiteral("Tenphongbanco"), d.partyCredit);
        lines << l;
        // Runs parallel to `lines`: an entry is added only for a kept line. Adding one for a
        // dropped line would shift the groups when the saved lines are matched by index below.
        groupOf << d.group;
        out.total += amount;
    }
    // A voucher whose lines all dropped out is a success with id 0, which replaceClosingVouchers()
    // leaves out of its list.
    out.ok = true;
    if (lines.isEmpty())
        return out;
    // Read again for each voucher, after the previous one of the set was saved; this makes the
    // numbers consecutive, such as "KC 8" and then "KC 9".
    const int number = nextClosingVoucherNumber(ctx);
    out.code = QStringLiteral("KC ") + QString::number(number);
    vouchers::Voucher cv;
    cv.header = vouchers::Row{{QStringLiteral("Loaict"), closingVoucherKind()},
                              {QStringLiteral("SOCT"), number},
                              {QStringLiteral("sohieuct"), out.code},
                              {QStringLiteral("Ngayct"), v.date},
                              {QStringLiteral("Ngaynhap"), v.date},
                              {QStringLiteral("noidunggiaodich"), v.description}};
    cv.lines = lines;
    const vouchers::SaveResult r = vouchers::saveVoucher(kc, cv);
    if (!r.ok) {
        out.ok = false;
        out.message = r.message;
        return out;
    }
    out.id = r.id;
    out.staleCarry = r.staleCarry;
    if (v.groups.isEmpty())
        return out;
    // A summary row per group whose lines add up to more than 0, under the
    // group's text, in place of the writer's pairs.
    QList<vouchers::Row> summary;
    for (int g = 0; g < v.groups.size(); ++g) {
        QList<vouchers::Row> of;
        double sum = 0;
        // The sums use the saved lines, not the amounts passed in, so the summary agrees with what
        // the writer stored.
        for (int i = 0; i < r.lines.size() && i < groupOf.size(); ++i)
            if (groupOf[i] == g) {
                of << r.lines[i];
                sum += r.lines[i].number(QStringLiteral("sotienvnd"));
            }
        // A group without lines, or one whose lines cancel out (500 and -500), gets no row; a
        // negative sum gets none either.
        if (!(sum > 0))
            continue;
        // buildSummary() runs once per group, so its rows are renumbered here to count on across
        // the groups.
        for (vouchers::Row row : vouchers::buildSummary(of, r.id, true)) {
            row.set(QStringLiteral("chitietctid"), summary.size() + 1);
            row.set(QStringLiteral("diengiai"), v.groups[g]);
            summary << row;
        }
    }
    // The id is cleared so that the result names no voucher from a failed closing; the empty
    // message leaves the caller to report the step instead.
    if (!vouchers::replaceSummary(ctx, r.id, summary)) {
        out.ok = false;
        out.message.clear();
        out.id = 0;
    }
    return out;
}

// The finance file's change stamp as it stood before the closing: the
// voucher writer stamps each voucher it writes or removes, while the closing
// counts once, as one save.
class StampBefore {
public:
    // Reads the stamp on construction, so the object has to exist before the first voucher is
    // deleted or saved. An empty table_ means there is nothing to restore: no table, no
    // solanupdate column or no row. The date column is optional.
    explicit StampBefore(const WriteContext& ctx) : ctx_(ctx)
    {
        db::Session& s = ctx.db();
        const QString schema = ctx.finance.schemaName();
        const QString real = s.tableName(schema, QStringLiteral("khoa"));
        if (real.isEmpty())
            return;
        bool count = false;
        for (const QString& c : s.columns(schema, real)) {
            count = count || c.compare(QLatin1String("solanupdate"), Qt::CaseInsensitive) == 0;
            date_ = date_ || c.compare(QLatin1String("ngaycapnhatchuan"), Qt::CaseInsensitive) == 0;
        }
        if (!count)
            return;
        table_ = ctx.finance.qualify(real);
        const db::Recordset rs = s.query(QStringLiteral("SELECT rowid, solanupdate%1 FROM %2 ORDER BY rowid LIMIT 1")
                                             .arg(date_ ? QStringLiteral(", ngaycapnhatchuan") : QString(), table_));
        if (!rs.ok() || rs.recordCount() == 0) {
            table_.clear();
            return;
        }
        // The row's id is kept so that putBack() updates the very row that was read.
        rowid_ = rs.valueAt(0, 0);
        count_ = rs.valueAt(0, 1);
        if (date_)
            dateValue_ = rs.valueAt(0, 2);
    }
    // Puts the stamp back as it was; true when there was none to keep.
    bool putBack() const
    {
        if (table_.isEmpty())
            return true;
        if (date_)
            return ctx_.db().exec(QStringLiteral("UPDATE %1 SET solanupdate = ?, ngaycapnhatchuan = ? WHERE rowid = ?")
                                      .arg(table_),
                                  {count_, dateValue_, rowid_});
        return ctx_.db().exec(QStringLiteral("UPDATE %1 SET solanupdate = ? WHERE rowid = ?").arg(table_),
                              {count_, rowid_});
    }

private:
    // Held by reference: the context has to outlive this object.
    const WriteContext& ctx_;
    QString table_;
    bool date_ = false;
    QVariant rowid_, count_, dateValue_;
};

} // namespace

// Deletes the tagged vouchers, writes the new ones, restores the change stamp and commits, in that
// order. The first failure ends the whole replacement through stop().
ClosingVouchersResult replaceClosingVouchers(const WriteContext& ctx, const QString& tag,
                                              const QList<ClosingVoucher>& vs, bool anywhere, bool stamp)
{
    Write<ClosingVouchersResult> w(ctx, kClosingWriter);
    // The closing context below lends the accounting right to the budget
    // right's holder only: without "Ns" nothing is written.
    if (w.refused())
        return w.result;
    ClosingVouchersResult& out = w.result;
    const WriteContext kc = closingVoucherContext(ctx);
    // Clears the list and the count first, so a failed result does not report vouchers as written
    // or removed.
    const auto stop = [&](const QString& refusal, const QString& step) {
        out.written.clear();
        out.removed = 0;
        return w.stop(refusal, step);
    };
    // Closing vouchers are the finance file's.
    if (!w.begin({ctx.finance}))
        return stop(QString(), QStringLiteral("bắt đầu"));
    const StampBefore before(ctx);
    // The ids are collected before the first deletion, so deleting does not disturb the search.
    for (qint64 id : carryVouchersByTag(ctx, tag, anywhere)) {
        const vouchers::DeleteResult d = vouchers::deleteVoucher(kc, id, closingVoucherKind());
        if (const QString refused = messageOf(d); !refused.isEmpty())
            return stop(refused, QString());
        ++out.removed;
        out.staleCarry |= d.staleCarry;
    }
    for (const ClosingVoucher& v : vs) {
        const ClosingVoucherResult k = writeClosingVoucher(ctx, kc, v);
        if (!k.ok)
            return stop(k.message, QStringLiteral("bảng tổng hợp"));
        if (k.id > 0)
            out.written << k;
        out.staleCarry |= k.staleCarry;
    }
    // Has to follow the last voucher write and precede the commit. With two vouchers removed and
    // three written, the writer's own stamps are undone here and the commit below counts one save.
    if (!before.putBack())
        return stop(QString(), QStringLiteral("dấu cập nhật"));
    // A run that removed and wrote nothing leaves the stamp alone even when `stamp` is set.
    const bool stamped = stamp && (out.removed > 0 || !out.written.isEmpty());
    return w.commit(stamped ? QList<db::Database>{ctx.finance} : QList<db::Database>{});
}

ClosingVoucherResult replaceClosingVoucher(const WriteContext& ctx, const ClosingVoucher& v, bool stamp)
{
    const ClosingVouchersResult k = replaceClosingVouchers(ctx, v.tag, {v}, false, stamp);
    ClosingVoucherResult out;
    if (!k.written.isEmpty())
        out = k.written.first();
    // These overwrite the copied voucher's fields with those of the whole replacement, so removals
    // are reported even when no voucher was written and `id` stays 0.
    out.ok = k.ok;
    out.removed = k.removed;
    out.staleCarry = k.staleCarry;
    out.message = k.message;
    return out;
}

} // namespace budget

/*
 * Lets the user take back opening balances that were set aside, by exchanging the rows of two
 * tables in the finance file. KhoiPhucSoDuCu checks the lock date, the right, the saved rows and
 * the user's consent, then calls swap. swap tests the right, the tables and the lock date again,
 * since things may have changed while the question stood open. The rows pass through a scratch
 * table, so neither set is lost while the other is overwritten. The result carries back the
 * message of a failure or the carry to warn about.
 */
#include "yearend/restorebalances.h"
#include "yearend/yearend.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/notifier.h"
#include "core/log.h"
#include "core/shell.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace restorebalances {

namespace {
const QString kSaved = QStringLiteral("sodudaunamluu");
const QString kCurrent = QStringLiteral("sodudaunam");
const QString kScratch = QStringLiteral("temp.yearend_sodudaunam");
} // namespace

// The command treats -1 and 0 alike: without the table or without rows there is nothing to
// restore.
qlonglong savedRows(const WriteContext& ctx)
{
    if (!ctx.finance.isOpen() || !ctx.finance.hasTable(kSaved))
        return -1;
    return ctx.db().scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.finance.qualify(kSaved)).toLongLong();
}

QString swapFailedMessage()
{
    return yearend::failureMessage(QStringLiteral("mnukhoiphucsodu"));
}

QString lockedMessage(const QString& year)
{
    return QStringLiteral("Sổ kế toán năm ") + year + QStringLiteral(" hiện đã bị khoá !");
}

SwapResult swap(const WriteContext& ctx)
{
    Write<SwapResult> w(ctx, kSwapWriter);
    // Opening balances are accounting data: only the "Ks" right swaps them,
    // whatever the command already checked.
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    if (!ctx.finance.isOpen() || !ctx.finance.hasTable(kSaved) || !ctx.finance.hasTable(kCurrent)) {
        GhiLog(QStringLiteral("KhoiPhucSoDuCu : Không có bảng ") + kSaved);
        return w.refuse(w.otherwise());
    }
    const QString current = ctx.finance.qualify(kCurrent);
    const QString saved = ctx.finance.qualify(kSaved);
    // The names come from the current table and serve both sides of both inserts, so values land
    // by name even if the two tables order their columns differently. A column the saved table
    // lacks makes an insert fail, and with it the swap.
    QStringList cols;
    for (const QString& c : s.columns(ctx.finance.schemaName(), kCurrent))
        cols << db::quoteIdent(c);
    const QString list = cols.join(u',');

    // Only the finance file is named, because the scratch table belongs to the session.
    if (!w.begin({ctx.finance}))
        return w.fail(QString());
    // The books another machine locked since the command looked.
    if (!w.current().lockDate.trimmed().isEmpty())
        return w.refuse(lockedMessage(ctx.year));
    // The order keeps both sets alive: current rows are copied out before they are deleted, and
    // saved rows are read before theirs are. With A current and B saved, scratch takes A, current
    // takes B, then saved takes A. The first drop clears a leftover scratch table, and the chain
    // stops at the first statement that fails.
    const bool ok = s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kScratch) &&
                    s.exec(QStringLiteral("CREATE TABLE ") + kScratch + QStringLiteral(" AS SELECT * FROM ") + current) &&
                    s.exec(QStringLiteral("DELETE FROM ") + current) &&
                    s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(current, list, saved)) &&
                    s.exec(QStringLiteral("DELETE FROM ") + saved) &&
                    s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(saved, list, kScratch)) &&
                    s.exec(QStringLiteral("DROP TABLE ") + kScratch);
    if (!ok) {
        // The failure is recorded before the clean-up, whose own outcome is ignored. IF EXISTS
        // covers a chain that stopped before the scratch table was made.
        const SwapResult failed = w.fail(QString());
        s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kScratch);
        return failed;
    }
    // Read before the commit, so the carry reported is the one that stood when the rows were
    // exchanged.
    w.result.staleCarry = carrymark::balancesOnly(carrymark::read(ctx.finance, ctx.year));
    return w.commit();
}

} // namespace restorebalances

void KhoiPhucSoDuCu(const WriteContext& ctx, Notifier& notifier)
{
    QString message;
    if (!ctx.lockDate.trimmed().isEmpty())
        message = restorebalances::lockedMessage(ctx.year);
    // Tested second so that it overwrites the lock message: a user without the right reads about
    // the right even when the books are locked too.
    if (!ctx.has(QStringLiteral("Ks")))
        message = yearend::rightsMessage();
    if (!message.isEmpty()) {
        notifier.tell(message);
        return;
    }
    if (restorebalances::savedRows(ctx) <= 0) {
        notifier.tell(QStringLiteral("Không có số dư cũ!"));
        return;
    }
    const qlonglong current =
        ctx.db().scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.finance.qualify(QStringLiteral("sodudaunam"))).toLongLong();
    // With no current rows nothing would be overwritten, so the question is skipped. Any answer
    // other than yes leaves both tables alone.
    if (current > 0 &&
        notifier.ask(QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                    "Có chắc chắn muốn thay số dư không?"), NoticeKind::YesNo) != QLatin1String("yes"))
        return;
    const restorebalances::SwapResult r = restorebalances::swap(ctx);
    if (!r.ok) {
        shell::waitCursor(false);
        notifier.dismiss();
        notifier.tell(r.message);
        return;
    }
    notifier.tell(QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!"));
    carrymark::tell(ctx, r.staleCarry, QStringLiteral("Số dư đầu năm vừa khôi phục"), notifier);
}

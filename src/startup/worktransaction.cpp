/*
 * Runs a piece of work as a transaction, or as a savepoint when the session is already inside one.
 * The destructor undoes whatever was not committed. A failed commit leaves done_ false, so it is
 * still rolled back.
 */
#include "startup/worktransaction.h"

#include <atomic>

WorkTransaction::WorkTransaction(db::Session& s) : s_(s)
{
    if (s_.inTransaction()) {
        static std::atomic<int> counter{0};
        // The counter gives nested works distinct names, so RELEASE and ROLLBACK TO reach their
        // own savepoint.
        savepoint_ = QStringLiteral("work%1").arg(++counter);
        ok_ = s_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        ok_ = s_.exec(QStringLiteral("BEGIN DEFERRED"));
    }
}

WorkTransaction::~WorkTransaction()
{
    if (!done_)
        rollback();
}

bool WorkTransaction::commit()
{
    if (!ok_ || done_)
        return false;
    done_ = s_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
    return done_;
}

void WorkTransaction::rollback()
{
    if (done_ || !ok_) {
        done_ = true;
        return;
    }
    // The statements below would replace the error that led here, so it is kept and put back for
    // the caller.
    const QString err = s_.lastError();
    const int code = s_.lastErrorCode();
    if (savepoint_.isEmpty()) {
        // A failed statement may have ended the transaction already.
        if (s_.inTransaction())
            s_.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it.
        s_.exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
        s_.exec(QStringLiteral("RELEASE ") + savepoint_);
    }
    s_.setError(err, code);
    done_ = true;
}

/*
 * Opens a savepoint when the session is already in a transaction, else a deferred one of its own,
 * and ends it once by commit or rollback. A failed commit leaves done_ false, so the destructor
 * still rolls back.
 */
#include "core/worktransaction.h"

WorkTransaction::WorkTransaction(db::Session& s) : s_(s)
{
    if (s_.inTransaction()) {
        nested_.emplace(s_, QStringList()); // a savepoint of the open transaction
        ok_ = nested_->ok();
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
    done_ = nested_ ? nested_->commit() : s_.exec(QStringLiteral("COMMIT"));
    return done_;
}

void WorkTransaction::rollback()
{
    if (done_ || !ok_) {
        done_ = true;
        return;
    }
    done_ = true;
    if (nested_) {
        nested_->rollback();
        return;
    }
    // ROLLBACK is a statement too, so the earlier error is put back after it.
    const QString err = s_.lastError();
    const int code = s_.lastErrorCode();
    // A failed statement may have ended the transaction already.
    if (s_.inTransaction())
        s_.exec(QStringLiteral("ROLLBACK"));
    s_.setError(err, code);
}

#pragma once
// A sequence of SQL statements that stops at the first failure and keeps
// what failed, for the budget writers and builders that run many statements
// in one transaction and report one error.
#include "platform/db/session.h"

#include <QtCore/QString>

namespace budget {

class StatementRun {
public:
    explicit StatementRun(db::Session& s) : s_(s) {}
    // Runs the statement unless an earlier one failed; false when it did not run or failed.
    bool operator()(const QString& sql, const db::Params& params = {})
    {
        if (!ok_)
            return false;
        if (!s_.exec(sql, params)) {
            ok_ = false;
            error_ = s_.lastError() + QStringLiteral(" [") + sql.simplified() + u']';
        }
        return ok_;
    }
    // Marks the run failed (the first failure is the one kept).
    void fail(const QString& why)
    {
        if (ok_) {
            ok_ = false;
            error_ = why;
        }
    }
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

private:
    db::Session& s_;
    bool ok_ = true;
    QString error_;
};

} // namespace budget

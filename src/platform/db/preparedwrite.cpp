/*
 * Keeps one prepared statement and runs it once for each set of values. The constructor prepares
 * it, run() binds, steps and resets, and the destructor finalizes it; ok() must be true before
 * run() is called.
 */
#include "platform/db/preparedwrite.h"
#include "platform/db/statementfault.h"

#include <sqlite3.h>

namespace db {

PreparedWrite::PreparedWrite(Session& s, const QString& sql, int values, QString label)
    : s_(s), label_(label.isEmpty() ? sql : std::move(label))
{
    // Prepared with empty values; each row binds its own.
    st_ = s.prepare(sql, Params(values));
}

PreparedWrite::~PreparedWrite()
{
    sqlite3_finalize(st_);
}

bool PreparedWrite::run(const Params& values)
{
    bool bound = true;
    // The call stands left of &&, so the remaining values are bound even after one fails.
    for (int i = 0; i < values.size(); ++i)
        bound = bindValue(st_, i + 1, values[i]) && bound;
    if (bound && statementFaults(s_, st_)) {
        sqlite3_reset(st_);
        return false;
    }
    const int rc = bound ? sqlite3_step(st_) : SQLITE_MISUSE;
    // Reset after failure too, so that the statement can run again.
    sqlite3_reset(st_);
    if (rc != SQLITE_DONE) {
        s_.setError(QString::fromUtf8(sqlite3_errmsg(s_.handle())) + QStringLiteral(" [") + label_ + u']',
                    sqlite3_extended_errcode(s_.handle()));
        return false;
    }
    return true;
}

} // namespace db

/*
 * Holds one process-wide predicate with its message and, while armed, asks it about the writing
 * statements handed in, turning a yes into an error on the session.
 */
#include "platform/db/statementfault.h"
#include "platform/db/session.h"

#include <QtCore/QMutex>
#include <sqlite3.h>

#include <atomic>

namespace db {

namespace {

std::atomic<bool> gArmed{false};

struct Fault {
    QMutex mutex;
    std::function<bool(const QString&)> fails;
    QString message;
};

Fault& fault()
{
    static Fault f;
    return f;
}

} // namespace

void setStatementFault(std::function<bool(const QString& sql)> fails, const QString& message)
{
    Fault& f = fault();
    QMutexLocker lock(&f.mutex);
    gArmed.store(bool(fails), std::memory_order_relaxed);
    f.fails = std::move(fails);
    f.message = message.isEmpty() ? QStringLiteral("statement failed") : message;
}

bool statementFaults(const Session& s, sqlite3_stmt* st)
{
    if (!gArmed.load(std::memory_order_relaxed) || !st || sqlite3_stmt_readonly(st))
        return false;
    // Null when memory runs out or the text would pass the length limit; the predicate then sees
    // the placeholders instead of the values.
    char* expanded = sqlite3_expanded_sql(st);
    const QString sql = QString::fromUtf8(expanded ? expanded : sqlite3_sql(st));
    sqlite3_free(expanded);
    Fault& f = fault();
    QString message;
    {
        QMutexLocker lock(&f.mutex);
        // Tested again under the lock, as the flag may be stale by now. The predicate runs with
        // the mutex held, which is not recursive: setting the fault or checking a writing
        // statement from inside it would deadlock.
        if (!f.fails || !f.fails(sql))
            return false;
        message = f.message;
    }
    s.setError(message + QStringLiteral(" [") + sql + u']', SQLITE_ERROR);
    return true;
}

} // namespace db

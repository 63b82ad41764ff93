#pragma once
// Several reads of the attached files as one read transaction: each file's
// lock is taken (and its journal looked for) once for all of them instead of
// at every statement, which on a shared folder is a round trip each, and the
// reads see one state of the files. Nothing is opened when the session is in
// a transaction already (the reads are then part of it). Writes made meanwhile
// join the transaction and commit with it (see commit()).
#include "platform/db/session.h"

namespace db {

class ReadTransaction {
public:
    explicit ReadTransaction(Session& s = Session::instance())
        : s_(s), began_(!s.inTransaction() && s.exec(QStringLiteral("BEGIN")))
    {
    }
    ~ReadTransaction() { commit(); }
    // Ends the transaction: what was written meanwhile is committed, or, when
    // the commit fails (another connection's lock), rolled back; false then,
    // with the session's error.
    bool commit()
    {
        if (!began_ || !s_.inTransaction())
            return true;
        began_ = false;
        if (s_.exec(QStringLiteral("COMMIT")))
            return true;
        const QString err = s_.lastError();
        const int code = s_.lastErrorCode();
        s_.exec(QStringLiteral("ROLLBACK"));
        s_.setError(err, code);
        return false;
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Session& s_;
    bool began_;
};

} // namespace db

#pragma once
// A transaction that writes the work database alone (the machine's own
// scratch: summaries and book rows). It begins deferred, so that the shared
// files it only reads take no write lock and stay out of its commit: other
// machines may save meanwhile, and the commit needs no super-journal synced
// across the files nor a turn among the shared files' writers. Nested in an
// open transaction it is a savepoint of that one. Rolls back in the
// destructor unless committed.
#include "platform/db/session.h"

#include <optional>

class WorkTransaction {
public:
    explicit WorkTransaction(db::Session& s);
    ~WorkTransaction();
    WorkTransaction(const WorkTransaction&) = delete;
    WorkTransaction& operator=(const WorkTransaction&) = delete;
    bool ok() const { return ok_; }
    bool commit();
    // Keeps the session's last error (the failure that caused it).
    void rollback();

private:
    db::Session& s_;
    std::optional<db::Transaction> nested_;
    bool ok_ = false;
    bool done_ = false;
};

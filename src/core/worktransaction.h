#pragma once
// A transaction that writes the work database alone (the machine's own
// scratch: summaries and book rows): a write declared over the work file.
// The shared files it only reads take no write lock and stay out of its
// commit: other machines may save meanwhile, and the commit needs no
// super-journal synced across the files nor a turn among the shared files'
// writers. Nested in an open transaction it is a savepoint of that one
// (which names the work file, or is a read it joins). Rolls back in the
// destructor unless committed.
#include "platform/db/session.h"

class WorkTransaction : public db::WriteTransaction {
public:
    explicit WorkTransaction(db::Session& s) : db::WriteTransaction(s, {db::schema::Work}) {}
};

#pragma once
// The session's refusal of a write outside a transaction, on for the life of
// the guard: for the tests of the program's writes.
#include "platform/db/barewrites.h"

namespace testsupport {

class RefuseBareWrites : db::BareWriteRefusal {
public:
    RefuseBareWrites() : BareWriteRefusal(true) {}
};

// The refusal lifted for the life of the guard: for the tests of the
// session's own statements, which run outside the program's transactions.
class AllowBareWrites : db::BareWriteRefusal {
public:
    AllowBareWrites() : BareWriteRefusal(false) {}
};

// A test that makes the session refuse a write on purpose holds this while
// it does. Any other refusal fails the test it happens in (see
// failOnRefusedWrites), even when the code that ran the statement drops the
// failure: the write would be lost in the program, unseen.
class ExpectRefusedWrites {
public:
    ExpectRefusedWrites();
    ~ExpectRefusedWrites();
    ExpectRefusedWrites(const ExpectRefusedWrites&) = delete;
    ExpectRefusedWrites& operator=(const ExpectRefusedWrites&) = delete;
    // The refusals seen while this guard lived.
    int refused() const;

private:
    int before_;
};

// Installed by both test mains: a write refused for being outside a
// transaction (or in a read) fails the running test unless an
// ExpectRefusedWrites is held; so does a read whose commit fails at its end.
void failOnRefusedWrites();

} // namespace testsupport

#pragma once
// The session's refusal of a write outside a transaction, on for the life of
// the guard: for the tests of the program's writes.
#include "platform/db/barewrites.h"

namespace testsupport {

class RefuseBareWrites {
public:
    RefuseBareWrites() : was_(db::refusesBareWrites()) { db::refuseBareWrites(true); }
    ~RefuseBareWrites() { db::refuseBareWrites(was_); }
    RefuseBareWrites(const RefuseBareWrites&) = delete;
    RefuseBareWrites& operator=(const RefuseBareWrites&) = delete;

private:
    bool was_;
};

// The refusal lifted for the life of the guard: for the tests of the
// session's own statements, which run outside the program's transactions.
class AllowBareWrites {
public:
    AllowBareWrites() : was_(db::refusesBareWrites()) { db::refuseBareWrites(false); }
    ~AllowBareWrites() { db::refuseBareWrites(was_); }
    AllowBareWrites(const AllowBareWrites&) = delete;
    AllowBareWrites& operator=(const AllowBareWrites&) = delete;

private:
    bool was_;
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
// transaction fails the running test unless an ExpectRefusedWrites is held.
void failOnRefusedWrites();

} // namespace testsupport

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

} // namespace testsupport

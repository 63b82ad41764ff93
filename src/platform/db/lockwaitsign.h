#pragma once
// For tests: a sign that a connection has begun to wait for another
// connection's lock, so that a test holding the lock lets go once the wait
// is under way rather than after a guessed time. Inert unless a test sets it.
#include <functional>

struct sqlite3;

namespace db {

// From now on, each connection of a session whose statement finds a file
// locked calls `sign` as it starts to wait (then waits as it would have).
// An empty function ends it. Set it before the sessions it watches set their
// waits (opening, setBusyTimeout).
void setLockWaitSign(std::function<void()> sign);

// The session's wait for a busy file on `h`: the engine's own, or with the
// sign given first when a test set one.
void applyBusyTimeout(sqlite3* h, int ms);

} // namespace db

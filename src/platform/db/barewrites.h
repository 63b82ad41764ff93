#pragma once
// Whether a statement that writes a file with no transaction declared (see
// db::Transaction) is refused, in every session of the process. On from the
// start, in the program and in the tests; a test that must see it on
// whatever came before holds testsupport::RefuseBareWrites.
#include <QtCore/QString>

namespace db {
void refuseBareWrites(bool on);
bool refusesBareWrites();

// The refusal set on or off for the life of the guard, then as it was.
class BareWriteRefusal {
public:
    explicit BareWriteRefusal(bool on) : was_(refusesBareWrites()) { refuseBareWrites(on); }
    ~BareWriteRefusal() { refuseBareWrites(was_); }
    BareWriteRefusal(const BareWriteRefusal&) = delete;
    BareWriteRefusal& operator=(const BareWriteRefusal&) = delete;

private:
    bool was_;
};

// Told of each refusal as it happens (the file, and the table or object the
// statement writes), whatever the caller does with the failed statement: a
// caller that drops the failure would otherwise hide a write that no longer
// reaches its file. One watcher for the process; null stops it.
// A write inside a read that no nested write named the file for is refused
// and told the same way.
using BareWriteWatcher = void (*)(const QString& file, const QString& object);
void watchBareWrites(BareWriteWatcher watcher);

// Told when a read transaction that nested writes joined, left to its
// guard's end, fails its commit (the session's error): what its nested
// writes said was done is lost, and no caller is left to see a result. One
// watcher for the process (none: the console); returns the one it replaces.
using FailedReadCommitWatcher = void (*)(const QString& error);
FailedReadCommitWatcher watchFailedReadCommits(FailedReadCommitWatcher watcher);
} // namespace db

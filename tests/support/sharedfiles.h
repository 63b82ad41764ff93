#pragma once
// The bytes of the shared data files attached to the run's session (finance,
// reference and assets), each with a mark for a journal beside it: equal
// before and after when nothing was written to them.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct sqlite3;
namespace db {
class Session;
}

namespace testsupport {
QList<QByteArray> sharedFileBytes();

// Another machine's pending write of a data file, on a connection of its own
// in this process: BEGIN IMMEDIATE and a change not committed. Readers still
// come in; no other writer does until it is released (rolled back).
class OtherMachineWrite {
public:
    OtherMachineWrite() = default;
    ~OtherMachineWrite() { release(); }
    OtherMachineWrite(const OtherMachineWrite&) = delete;
    OtherMachineWrite& operator=(const OtherMachineWrite&) = delete;
    // True once the write is held.
    bool hold(const QString& path);
    void release();

private:
    sqlite3* db_ = nullptr;
};

// The save's wait on another machine cut to `ms` (its notice after a quarter
// of it) for one test, the waits counted; the program's own wait is put back
// at the end.
class ShortWriteWait {
public:
    explicit ShortWriteWait(db::Session& s, int ms = 400);
    ~ShortWriteWait();
    ShortWriteWait(const ShortWriteWait&) = delete;
    ShortWriteWait& operator=(const ShortWriteWait&) = delete;
    int waits = 0;

private:
    db::Session& s_;
};
} // namespace testsupport

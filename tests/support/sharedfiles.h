#pragma once
// The bytes of the shared data files attached to the run's session (finance,
// reference and assets), each with a mark for a journal beside it: equal
// before and after when nothing was written to them.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct sqlite3;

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
} // namespace testsupport

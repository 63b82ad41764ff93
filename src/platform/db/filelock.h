#pragma once
// The exclusive hold on a database file that whole-file work needs (a copy
// kept before a repair, a compaction, a rewrite with another file's content),
// taken through the same locks every connection uses, so that no other
// connection reads or writes the file while it is held.
//
// A database file is held by an engine connection of its own that keeps its
// exclusive lock between transactions; the file is then rewritten through
// that connection, under the file's rollback journal: a process killed at any
// moment leaves the old file or the new one, whole (the next connection that
// opens it rolls back what the journal holds), and every other connection
// sees the change as another machine's commit. A file the engine cannot read
// as a database (damaged past its header) is held by the engine's raw lock
// and can only be overwritten in place.
#include "platform/db/layerfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct sqlite3;
struct sqlite3_file;

namespace db {

class FileLock {
public:
    enum class Result { Locked, Busy, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the exclusive lock, waiting up to `timeoutMs` for other
    // connections to let go (a write another connection left unfinished is
    // rolled back first). Busy when they do not; Failed when the file cannot
    // be opened or written.
    Result acquire(const QString& path, int timeoutMs);
    bool held() const { return db_ != nullptr || (raw_.isOpen() && locked_); }
    // Whether the file is held as a database (rewrites are then whole or
    // nothing).
    bool isDatabase() const { return db_ != nullptr; }

    // The whole file as it stands.
    bool readAll(QByteArray* out);
    // Rewrites the file with the content of the database at `source` and lets
    // go of it. A database is rewritten under its journal; a file that is no
    // database is overwritten in place (a journal beside it, which belongs to
    // the old contents, is dropped first).
    bool replaceWith(const QString& source);
    // Compacts the database in place, under its journal, and lets go of it.
    bool compact();

    // The engine's result code and message of the last failure of the
    // rewrite or compaction.
    int lastErrorCode() const { return lastCode_; }
    QString lastError() const { return lastError_; }
    // The system's error number behind that failure (0 when none is known),
    // and whether it was the source of a rewrite that could not be read.
    int lastSysErrno() const { return lastErrno_; }
    bool failedOnSource() const { return failedOnSource_; }

    void release();

private:
    Result acquireRaw(const QString& path, int timeoutMs);
    bool replaceRaw(const QByteArray& bytes);
    bool fail(int code, const QString& message, sqlite3* from = nullptr);
    // Engine connection holding a database file.
    sqlite3* db_ = nullptr;
    // Raw handle of a file that is no database.
    LayerFile raw_;
    QString path_;
    bool locked_ = false;
    int lastCode_ = 0;
    int lastErrno_ = 0;
    bool failedOnSource_ = false;
    QString lastError_;
};

} // namespace db

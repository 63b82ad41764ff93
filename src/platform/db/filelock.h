#pragma once
// The engine's own exclusive lock on a database file, taken through the same
// locks every connection uses, so that a file another connection is reading
// or writing is never replaced under it. While the lock is held the file is
// read and rewritten through the lock's own handle: opening the file a
// second time in this process and closing it would drop the lock.
#include <QtCore/QByteArray>
#include <QtCore/QString>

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
    // connections to let go. Busy when they do not; Failed when the file
    // cannot be opened.
    Result acquire(const QString& path, int timeoutMs);
    bool held() const { return file_ != nullptr && locked_; }

    // The whole file as it stands.
    bool readAll(QByteArray* out);
    // Rewrites the file with `bytes` (and drops a journal left beside it,
    // which belongs to the old contents), then syncs it.
    bool replaceWith(const QByteArray& bytes);

    void release();

private:
    sqlite3_file* file_ = nullptr;
    QString path_;
    QByteArray name_;
    bool locked_ = false;
};

} // namespace db

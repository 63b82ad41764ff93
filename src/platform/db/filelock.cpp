#include "platform/db/filelock.h"
#include "platform/db/session.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace db {

namespace {
constexpr int kLockChunk = 65536;

int run(sqlite3* h, const char* sql)
{
    return sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
}

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Reads a whole file through the engine's file layer.
bool readFile(sqlite3_file* f, QByteArray* out)
{
    sqlite3_int64 size = 0;
    if (!f || !f->pMethods || f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < 0 ||
        size > (sqlite3_int64(1) << 31) - 1)
        return false;
    out->resize(qsizetype(size));
    // The engine's file layer moves at most 128 KiB per call.
    for (sqlite3_int64 at = 0; at < size; at += kLockChunk) {
        const int n = int(std::min<sqlite3_int64>(kLockChunk, size - at));
        if (f->pMethods->xRead(f, out->data() + at, n, at) != SQLITE_OK)
            return false;
    }
    return true;
}
} // namespace

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (db_) {
        // Closing the connection lets go of its lock.
        sqlite3_close(db_);
        db_ = nullptr;
    }
    if (raw_.isOpen() && locked_)
        raw_.get()->pMethods->xUnlock(raw_.get(), SQLITE_LOCK_NONE);
    raw_.close();
    locked_ = false;
}

bool FileLock::fail(int code, const QString& message, sqlite3* from)
{
    lastCode_ = code;
    lastErrno_ = from ? sqlite3_system_errno(from) : 0;
    failedOnSource_ = false;
    lastError_ = message;
    return false;
}

FileLock::Result FileLock::acquire(const QString& path, int timeoutMs)
{
    release();
    lastCode_ = 0;
    lastErrno_ = 0;
    failedOnSource_ = false;
    lastError_.clear();
    if (!QFileInfo(path).isFile())
        return Result::Failed;
    path_ = path;
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &h,
                             SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, timeoutMs);
        run(h, kDurableCommits);
        // A read first, in the normal mode: a journal another connection left
        // unfinished is played back and removed before the hold begins. Then
        // the exclusive lock, kept after its transaction ends.
        const bool readOnly = sqlite3_db_readonly(h, "main") == 1;
        rc = readOnly ? SQLITE_READONLY : run(h, "SELECT count(*) FROM sqlite_master");
        if (rc == SQLITE_OK)
            rc = run(h, "PRAGMA locking_mode=EXCLUSIVE");
        if (rc == SQLITE_OK)
            rc = run(h, "BEGIN EXCLUSIVE");
        if (rc == SQLITE_OK)
            rc = run(h, "COMMIT");
        if (rc == SQLITE_OK) {
            db_ = h;
            return Result::Locked;
        }
        // A file opened read-only (no write permission) fails no statement:
        // its cause is told as the engine would tell a write refused.
        if (!readOnly)
            rc = sqlite3_extended_errcode(h);
        fail(rc, readOnly ? QStringLiteral("file opened read-only") : QString::fromUtf8(sqlite3_errmsg(h)), h);
    }
    sqlite3_close(h);
    if (isBusy(rc))
        return Result::Busy;
    // Only a file the engine cannot read as a database is held raw.
    if ((rc & 0xff) != SQLITE_NOTADB && (rc & 0xff) != SQLITE_CORRUPT)
        return Result::Failed;
    const Result raw = acquireRaw(path, timeoutMs);
    if (raw == Result::Locked)
        fail(0, QString());
    return raw;
}

FileLock::Result FileLock::acquireRaw(const QString& path, int timeoutMs)
{
    if (raw_.open(QFileInfo(path).absoluteFilePath(), SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE) != SQLITE_OK)
        return Result::Failed;
    sqlite3_file* file = raw_.get();
    QElapsedTimer clock;
    clock.start();
    // The same ladder a writer climbs: shared, reserved, exclusive. A step
    // that meets another connection's lock is tried again until the time is up.
    int reached = SQLITE_LOCK_NONE;
    for (int want : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        for (;;) {
            const int rc = file->pMethods->xLock(file, want);
            if (rc == SQLITE_OK) {
                reached = want;
                break;
            }
            if ((rc & 0xff) != SQLITE_BUSY || clock.elapsed() >= timeoutMs) {
                locked_ = reached != SQLITE_LOCK_NONE;
                release();
                return (rc & 0xff) == SQLITE_BUSY ? Result::Busy : Result::Failed;
            }
            QThread::msleep(20);
        }
    }
    locked_ = true;
    return Result::Locked;
}

bool FileLock::readAll(QByteArray* out)
{
    if (db_) {
        sqlite3_file* f = nullptr;
        return sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && readFile(f, out);
    }
    return held() && readFile(raw_.get(), out);
}

bool FileLock::replaceWith(const QString& source)
{
    if (!held())
        return fail(SQLITE_MISUSE, QStringLiteral("file not held"));
    if (!db_) {
        QFile f(source);
        QByteArray bytes;
        const bool read = f.open(QIODevice::ReadOnly) && !(bytes = f.readAll()).isEmpty();
        const bool ok = read && replaceRaw(bytes);
        const int writeErrno = ok || !read ? 0 : raw_.lastSysErrno();
        release();
        if (ok)
            return true;
        fail(read ? SQLITE_IOERR_WRITE : f.error() == QFileDevice::ReadError ? SQLITE_IOERR_READ : SQLITE_CANTOPEN,
             source);
        lastErrno_ = read ? writeErrno : f.error() == QFileDevice::ReadError ? EIO : 0;
        failedOnSource_ = !read;
        return false;
    }
    sqlite3* src = nullptr;
    // The source's first page read before the held file is touched: a source
    // on a failing disk, or one that is no database, fails as the source.
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        run(src, "SELECT count(*) FROM sqlite_master") != SQLITE_OK) {
        fail(sqlite3_extended_errcode(src), QString::fromUtf8(sqlite3_errmsg(src)), src);
        failedOnSource_ = true;
        sqlite3_close(src);
        release();
        return false;
    }
    // Back to the normal mode: the lock already held stays until the rewrite
    // ends, and the journal goes with it.
    run(db_, "PRAGMA locking_mode=NORMAL");
    bool ok = false;
    if (sqlite3_backup* b = sqlite3_backup_init(db_, "main", src, "main")) {
        const int rc = sqlite3_backup_step(b, -1);
        // Finishing an unfinished copy rolls its transaction back.
        const int fin = sqlite3_backup_finish(b);
        ok = rc == SQLITE_DONE && fin == SQLITE_OK;
        if (!ok)
            fail(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), db_);
    } else {
        fail(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), db_);
    }
    sqlite3_close(src);
    release();
    return ok;
}

bool FileLock::compact()
{
    if (!db_)
        return fail(SQLITE_MISUSE, QStringLiteral("no database held"));
    run(db_, "PRAGMA locking_mode=NORMAL");
    const bool ok = run(db_, "VACUUM") == SQLITE_OK;
    if (!ok)
        fail(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
    release();
    return ok;
}

bool FileLock::replaceRaw(const QByteArray& bytes)
{
    // A journal beside the file would be played back onto the new contents by
    // the next reader: it goes, and its going reaches the disk (the folder
    // synced) before the file is rewritten, so that no power cut brings it
    // back over the new contents.
    const QString journal = path_ + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->xDelete(vfs, QFile::encodeName(journal).constData(), 1) != SQLITE_OK)
            return false;
    }
    for (qsizetype at = 0; at < bytes.size(); at += kLockChunk) {
        const int n = int(std::min<qsizetype>(kLockChunk, bytes.size() - at));
        if (raw_.get()->pMethods->xWrite(raw_.get(), bytes.constData() + at, n, at) != SQLITE_OK)
            return false;
    }
    if (raw_.get()->pMethods->xTruncate(raw_.get(), bytes.size()) != SQLITE_OK)
        return false;
    return raw_.get()->pMethods->xSync(raw_.get(), SQLITE_SYNC_FULL) == SQLITE_OK;
}

} // namespace db

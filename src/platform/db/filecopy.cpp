#include "platform/db/filecopy.h"
#include "platform/db/layerfile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

QString tempFor(const QString& target)
{
    return target + QStringLiteral(".tmpcopy");
}


// What made a copy fail: the engine's result code and the system's error
// number, for the user's message.
struct CopyFailure {
    int code = 0;
    int sysErrno = 0;
    // The copy was whole and could not take the target's name; else the
    // temporary file could not be made or written.
    bool atRename = false;
};

bool renameOver(const QString& from, const QString& to, CopyFailure* f)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        f->code = SQLITE_IOERR;
        f->sysErrno = errno;
        f->atRename = true;
        return false;
    }
    syncFolderOf(to);
    return true;
}

// Writes the `size` bytes of the open file `in` into the new file `target`,
// through the engine's file layer (which tells a full disk and a refused
// folder apart), and syncs it.
bool writeCopy(sqlite3_file* in, sqlite3_int64 size, const QString& target, CopyFailure* f)
{
    LayerFile out;
    int rc = out.open(target, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                      &f->sysErrno);
    if (rc != SQLITE_OK) {
        f->code = rc;
        return false;
    }
    constexpr int kChunk = 65536;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; rc == SQLITE_OK && at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        rc = in->pMethods->xRead(in, buffer.data(), n, at);
        if (rc == SQLITE_OK)
            rc = out.get()->pMethods->xWrite(out.get(), buffer.constData(), n, at);
    }
    if (rc == SQLITE_OK)
        rc = out.get()->pMethods->xSync(out.get(), SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK) {
        f->code = rc;
        f->sysErrno = out.lastSysErrno();
    }
    return rc == SQLITE_OK;
}

// Writes the file that `src` holds under its read transaction into the new
// file `target`.
bool copyHeldFile(sqlite3* src, const QString& target, CopyFailure* f)
{
    sqlite3_file* in = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(src, "main", SQLITE_FCNTL_FILE_POINTER, &in) != SQLITE_OK || !in || !in->pMethods ||
        in->pMethods->xFileSize(in, &size) != SQLITE_OK) {
        f->code = SQLITE_IOERR_READ;
        return false;
    }
    return writeCopy(in, size, target, f);
}

// Reads the file at `source` through the engine's file layer under a shared
// lock (no connection's write goes on meanwhile) into the new file `target`.
bool copyLockedFile(const QString& source, const QString& target, CopyFailure* f)
{
    LayerFile in;
    int rc = in.open(source, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &f->sysErrno);
    if (rc != SQLITE_OK) {
        f->code = rc;
        return false;
    }
    sqlite3_file* file = in.get();
    rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
    const bool locked = rc == SQLITE_OK;
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = file->pMethods->xFileSize(file, &size);
    bool ok = false;
    if (rc != SQLITE_OK) {
        f->code = rc;
        f->sysErrno = (rc & 0xff) == SQLITE_BUSY ? 0 : in.lastSysErrno();
    } else {
        ok = writeCopy(file, size, target, f);
    }
    if (locked)
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    return ok;
}

// True when the file keeps a rollback journal (not a write-ahead log).
bool inRollbackMode(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    bool rollback = false;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        rollback = QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != QLatin1String("wal");
    sqlite3_finalize(st);
    return rollback;
}

bool readsSchema(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return ok;
}

} // namespace

sqlite3* openReadOnly(const QString& path)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_busy_timeout(h, 5000);
    return h;
}

bool copyDatabase(const QString& source, const QString& target, WriteObstacle* why)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    if (why)
        *why = {};
    bool ok = false;
    CopyFailure failure;
    // The source could not be read for its disk failing or its folder gone
    // (a damaged source tells nothing more than that it failed).
    WriteObstacle unreadable;
    const auto sourceFailed = [&](int code, int sysErrno) {
        const QString folder = QFileInfo(source).absolutePath();
        if (!QFileInfo(folder).isDir())
            unreadable = {WriteObstacle::FolderGone, folder};
        else if (obstacleKind(code, sysErrno) == WriteObstacle::IoError)
            unreadable = {WriteObstacle::IoError, folder};
    };
    const auto readFailed = [&](sqlite3* h) { sourceFailed(sqlite3_extended_errcode(h), sqlite3_system_errno(h)); };
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(src, 5000);
    } else {
        if (src)
            readFailed(src);
        else
            sourceFailed(SQLITE_CANTOPEN, 0);
        sqlite3_close(src);
        src = nullptr;
    }
    if (src) {
        if (inRollbackMode(src)) {
            // A read transaction holds the file still: no writer commits
            // while it lasts, so the file's bytes are copied as they stand.
            if (sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
                const bool read = readsSchema(src);
                if (!read)
                    readFailed(src);
                ok = read && copyHeldFile(src, tmp, &failure);
                sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
            } else {
                readFailed(src);
            }
        } else {
            sqlite3* dst = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(tmp).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK) {
                sqlite3_extended_result_codes(dst, 1);
                // Written under a temporary name and synced as a whole before
                // the rename: the copy's own journal and syncs would only
                // write everything twice.
                sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
                if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
                    const int rc = sqlite3_backup_step(b, -1);
                    ok = rc == SQLITE_DONE && sqlite3_backup_finish(b) == SQLITE_OK;
                    if (rc != SQLITE_DONE)
                        sqlite3_backup_finish(b);
                }
            }
            if (!ok) {
                failure.code = sqlite3_extended_errcode(dst);
                failure.sysErrno = sqlite3_system_errno(dst);
                readFailed(src);
            }
            sqlite3_close(dst);
        }
        sqlite3_close(src);
    }
    // A file that is no database fails on its first page.
    if (ok) {
        sqlite3* copy = openReadOnly(tmp);
        ok = copy && readsSchema(copy);
        sqlite3_close(copy);
    }
    if (ok && !syncFile(tmp)) {
        ok = false;
        failure = {SQLITE_IOERR_FSYNC, errno};
    }
    ok = ok && renameOver(tmp, target, &failure);
    if (!ok) {
        QFile::remove(tmp);
        // A file that could not be made is the temporary one, not the
        // target, which may well be there and writable.
        if (why && unreadable.kind != WriteObstacle::None)
            *why = unreadable;
        else if (why && failure.code != 0)
            *why = fileWriteObstacle(failure.code, failure.sysErrno, failure.atRename ? target : tmp);
    }
    return ok;
}

bool copyPlainFile(const QString& source, const QString& target)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    CopyFailure failure;
    const bool ok = QFile::copy(source, tmp) && syncFile(tmp) && renameOver(tmp, target, &failure);
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

bool copyFileAsIs(const QString& source, const QString& target, WriteObstacle* why)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    if (why)
        *why = {};
    CopyFailure failure;
    const bool ok = copyLockedFile(source, tmp, &failure) && renameOver(tmp, target, &failure);
    if (!ok) {
        QFile::remove(tmp);
        if (why && failure.code != 0)
            *why = fileWriteObstacle(failure.code, failure.sysErrno, failure.atRename ? target : tmp);
    }
    return ok;
}

bool removeFile(const QString& path, WriteObstacle* why)
{
    if (why)
        *why = {};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return false;
    const int rc = vfs->xDelete(vfs, QFile::encodeName(path).constData(), 1);
    if (rc == SQLITE_OK)
        return true;
    if (why)
        *why = fileWriteObstacle(rc, vfs->xGetLastError(vfs, 0, nullptr), path);
    return false;
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace db

#include "platform/db/filecopy.h"
#include "platform/db/filedigest.h"
#include "platform/db/layerfile.h"
#include "platform/db/newfile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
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
    // The source could not be read.
    bool onSource = false;
};

// What a source that could not be read tells: another connection holding
// it, its disk failing, its folder gone; nothing else (a damaged or missing
// source is the caller's to tell).
WriteObstacle sourceObstacle(const CopyFailure& f, const QString& source)
{
    const WriteObstacle o = fileWriteObstacle(f.code, f.sysErrno, source);
    return o.kind == WriteObstacle::Busy || o.kind == WriteObstacle::IoError || o.kind == WriteObstacle::FolderGone
               ? o
               : WriteObstacle{};
}

bool renameOver(const QString& from, const QString& to, CopyFailure* f)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        f->code = SQLITE_IOERR;
        f->sysErrno = errno;
        f->atRename = true;
        return false;
    }
    // Without its name on the disk a power cut brings the old file back.
    if (!syncFolderOf(to)) {
        f->code = SQLITE_IOERR_DIR_FSYNC;
        f->sysErrno = errno;
        f->atRename = true;
        return false;
    }
    return true;
}

// The size of the open file `in` at `path`. The engine's layer reports a
// file of one byte as empty (a byte it writes into a new database on some
// systems): such a file is asked of the system.
int fileSize(sqlite3_file* in, const QString& path, sqlite3_int64* size)
{
    const int rc = in->pMethods->xFileSize(in, size);
    if (rc == SQLITE_OK && *size <= 1)
        *size = QFileInfo(path).size();
    return rc;
}

// Writes the `size` bytes of the open file `in` into `out`, hashed into
// `hash` and their first chunk kept in `head` when given.
bool writeCopy(sqlite3_file* in, sqlite3_int64 size, WholeFileWriter& out, CopyFailure* f,
               QCryptographicHash* hash = nullptr, QByteArray* head = nullptr)
{
    constexpr int kChunk = 65536;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        const int rc = in->pMethods->xRead(in, buffer.data(), n, at);
        if (rc != SQLITE_OK) {
            f->code = rc;
            f->sysErrno = errno;
            f->onSource = true;
            return false;
        }
        if (!out.write(buffer.constData(), n))
            return false;
        if (hash)
            hash->addData(QByteArrayView(buffer.constData(), n));
        if (head && at == 0)
            *head = buffer.left(n);
    }
    return true;
}

// Writes the file that `src` holds under its read transaction into `out`,
// its bytes hashed into `hash` when given.
bool copyHeldFile(sqlite3* src, WholeFileWriter& out, CopyFailure* f, const char* schema = "main",
                  QCryptographicHash* hash = nullptr, QByteArray* head = nullptr, qint64* total = nullptr)
{
    sqlite3_file* in = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(src, schema, SQLITE_FCNTL_FILE_POINTER, &in) != SQLITE_OK || !in || !in->pMethods ||
        in->pMethods->xFileSize(in, &size) != SQLITE_OK) {
        f->code = SQLITE_IOERR_READ;
        return false;
    }
    if (total)
        *total = size;
    return writeCopy(in, size, out, f, hash, head);
}

qint64 changeCounterOf(const QByteArray& head)
{
    if (head.size() < 28)
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    return (qint64(b[24]) << 24) | (qint64(b[25]) << 16) | (qint64(b[26]) << 8) | qint64(b[27]);
}

// Reads the file at `source` through the engine's file layer under a shared
// lock (no connection's write goes on meanwhile) into `out`.
bool copyLockedFile(const QString& source, WholeFileWriter& out, CopyFailure* f)
{
    LayerFile in;
    int rc = in.open(source, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &f->sysErrno);
    if (rc != SQLITE_OK) {
        f->code = rc;
        f->onSource = true;
        return false;
    }
    sqlite3_file* file = in.get();
    rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
    const bool locked = rc == SQLITE_OK;
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = fileSize(file, source, &size);
    bool ok = false;
    if (rc != SQLITE_OK) {
        f->code = rc;
        f->sysErrno = (rc & 0xff) == SQLITE_BUSY ? 0 : in.lastSysErrno();
        f->onSource = (rc & 0xff) != SQLITE_BUSY;
    } else {
        ok = writeCopy(file, size, out, f);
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

WholeFileWriter::WholeFileWriter(const QString& target) : target_(target), temp_(tempFor(target)) {}

WholeFileWriter::~WholeFileWriter()
{
    cancel();
}

bool WholeFileWriter::failed(int code, int sysErrno, const QString& path)
{
    if (ok_)
        obstacle_ = fileWriteObstacle(code, sysErrno, path);
    ok_ = false;
    return false;
}

bool WholeFileWriter::open()
{
    cancel();
    ok_ = true;
    at_ = 0;
    obstacle_ = {};
    QFile::remove(temp_);
    int sysErrno = 0;
    const int rc = out_.open(temp_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                        SQLITE_OPEN_EXCLUSIVE,
                             &sysErrno);
    if (rc != SQLITE_OK)
        return failed(rc, sysErrno, temp_);
    // Held while it is written: the sweep of left temporary files passes a
    // file a writer still holds (on this machine or another).
    sqlite3_file* f = out_.get();
    if (f->pMethods->xLock(f, SQLITE_LOCK_SHARED) == SQLITE_OK)
        f->pMethods->xLock(f, SQLITE_LOCK_RESERVED);
    // The new content keeps the permissions of the one it replaces, and a new
    // file gets those of any new file of the user's.
    const QFileInfo old(target_);
    QFile::setPermissions(temp_, old.isFile() ? old.permissions() : db::newFilePermissions());
    return true;
}

bool WholeFileWriter::write(const char* data, qint64 size)
{
    if (!ok_ || !out_.isOpen())
        return false;
    // The layer writes at most a page of the largest size in one call.
    constexpr qint64 kChunk = 65536;
    while (size > 0) {
        const int n = int(std::min(kChunk, size));
        const int rc = out_.get()->pMethods->xWrite(out_.get(), data, n, at_);
        if (rc != SQLITE_OK) {
            failed(rc, out_.lastSysErrno(), temp_);
            cancel();
            return false;
        }
        data += n;
        at_ += n;
        size -= n;
    }
    return true;
}

bool WholeFileWriter::commit()
{
    if (!ok_ || !out_.isOpen()) {
        cancel();
        return false;
    }
    const int rc = out_.get()->pMethods->xSync(out_.get(), SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK) {
        failed(rc, out_.lastSysErrno(), temp_);
        cancel();
        return false;
    }
    out_.close();
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
        failed(SQLITE_IOERR, errno, target_);
        QFile::remove(temp_);
        return false;
    }
    // Without its name on the disk a power cut brings the old content back.
    if (!syncFolderOf(target_))
        return failed(SQLITE_IOERR_DIR_FSYNC, errno, target_);
    return true;
}

void WholeFileWriter::cancel()
{
    if (!out_.isOpen())
        return;
    out_.close();
    QFile::remove(temp_);
}

int sweepLeftTempFiles(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QString suffix = QStringLiteral(".tmpcopy");
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.tmpcopy")}, QDir::Files | QDir::Hidden)) {
        // Ours only: the temporary name of a target beside it.
        if (!fi.fileName().endsWith(suffix) || fi.fileName().size() == suffix.size())
            continue;
        // One written a moment ago may be between its last write and its
        // rename, when its writer has let it go.
        if (fi.lastModified().secsTo(QDateTime::currentDateTime()) < kTempFileQuietSecs)
            continue;
        const QString path = fi.absoluteFilePath();
        LayerFile probe;
        if (probe.open(path, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE) != SQLITE_OK)
            continue;
        sqlite3_file* f = probe.get();
        // A writer still holding it keeps it.
        const bool free = f->pMethods->xLock(f, SQLITE_LOCK_SHARED) == SQLITE_OK &&
                          f->pMethods->xLock(f, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK;
        if (free && QFile::remove(path))
            ++removed;
        probe.close();
    }
    return removed;
}

bool writeWholeFile(const QString& target, const QByteArray& bytes, WriteObstacle* why)
{
    WholeFileWriter out(target);
    const bool ok = out.open() && out.write(bytes) && out.commit();
    if (why)
        *why = out.obstacle();
    return ok;
}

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
    // A file in the rollback mode is copied byte for byte through the one
    // writer of whole files; the engine's online backup writes the other.
    WholeFileWriter out(target);
    bool byBytes = false;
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
            byBytes = true;
            // A read transaction holds the file still: no writer commits
            // while it lasts, so the file's bytes are copied as they stand.
            if (sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
                const bool read = readsSchema(src);
                if (!read)
                    readFailed(src);
                ok = read && out.open() && copyHeldFile(src, out, &failure);
                if (failure.onSource)
                    sourceFailed(failure.code, failure.sysErrno);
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
    if (byBytes) {
        ok = ok && out.commit();
        out.cancel();
    } else {
        if (ok && !syncFile(tmp)) {
            ok = false;
            failure = {SQLITE_IOERR_FSYNC, errno};
        }
        ok = ok && renameOver(tmp, target, &failure);
    }
    if (!ok) {
        QFile::remove(tmp);
        // A file that could not be made is the temporary one, not the
        // target, which may well be there and writable.
        if (why && unreadable.kind != WriteObstacle::None)
            *why = unreadable;
        else if (why && out.obstacle().kind != WriteObstacle::None)
            *why = out.obstacle();
        else if (why && failure.code != 0)
            *why = fileWriteObstacle(failure.code, failure.sysErrno, failure.atRename ? target : tmp);
    }
    return ok;
}

bool copyPlainFile(const QString& source, const QString& target, WriteObstacle* why)
{
    if (why)
        *why = {};
    CopyFailure failure;
    WholeFileWriter out(target);
    // Read through the engine's file layer too, which tells a failing disk.
    LayerFile in;
    int rc = in.open(source, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &failure.sysErrno);
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK && (rc = fileSize(in.get(), source, &size)) != SQLITE_OK)
        failure.sysErrno = in.lastSysErrno();
    bool ok = false;
    if (rc != SQLITE_OK) {
        failure.code = rc;
        failure.onSource = true;
    } else {
        ok = out.open() && writeCopy(in.get(), size, out, &failure) && out.commit();
    }
    if (!ok && why) {
        if (out.obstacle().kind != WriteObstacle::None)
            *why = out.obstacle();
        else if (failure.onSource)
            *why = sourceObstacle(failure, source);
    }
    return ok;
}

bool copyFileAsIs(const QString& source, const QString& target, WriteObstacle* why)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    if (why)
        *why = {};
    CopyFailure failure;
    WholeFileWriter out(target);
    const bool ok = out.open() && copyLockedFile(source, out, &failure) && out.commit();
    if (!ok) {
        if (why && out.obstacle().kind != WriteObstacle::None)
            *why = out.obstacle();
        else if (why && failure.onSource)
            *why = sourceObstacle(failure, source);
        else if (why && failure.code != 0)
            *why = fileWriteObstacle(failure.code, failure.sysErrno, tmp);
    }
    return ok;
}

bool copyHeldDatabase(sqlite3* h, const QString& schema, const QString& target, FileDigest* digest,
                      WriteObstacle* why)
{
    if (why)
        *why = {};
    CopyFailure failure;
    WholeFileWriter out(target);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray head;
    const QByteArray name = schema.toUtf8();
    qint64 size = 0;
    const bool ok = out.open() && copyHeldFile(h, out, &failure, name.constData(), &hash, &head, &size) && out.commit();
    if (ok && digest) {
        digest->size = size;
        digest->changeCounter = changeCounterOf(head);
        digest->sha256 = QString::fromLatin1(hash.result().toHex());
    }
    if (!ok && why) {
        if (out.obstacle().kind != WriteObstacle::None)
            *why = out.obstacle();
        else if (failure.onSource) {
            const char* file = sqlite3_db_filename(h, name.constData());
            *why = sourceObstacle(failure, file ? QString::fromUtf8(file) : QString());
        }
    }
    return ok;
}

bool digestOf(const QString& path, FileDigest* out, WriteObstacle* why)
{
    if (why)
        *why = {};
    LayerFile in;
    int sysErrno = 0;
    int rc = in.open(path, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &sysErrno);
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = fileSize(in.get(), path, &size);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray head;
    constexpr int kChunk = 65536;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; rc == SQLITE_OK && at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        rc = in.get()->pMethods->xRead(in.get(), buffer.data(), n, at);
        if (rc != SQLITE_OK)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        if (at == 0)
            head = buffer.left(n);
    }
    if (rc != SQLITE_OK) {
        if (why) {
            CopyFailure f;
            f.code = rc;
            f.sysErrno = sysErrno ? sysErrno : (in.isOpen() ? in.lastSysErrno() : 0);
            f.onSource = true;
            *why = sourceObstacle(f, path);
            if (why->kind == WriteObstacle::None && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
                *why = {WriteObstacle::FolderGone, QFileInfo(path).absolutePath()};
        }
        return false;
    }
    out->size = size;
    out->changeCounter = changeCounterOf(head);
    out->sha256 = QString::fromLatin1(hash.result().toHex());
    return true;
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

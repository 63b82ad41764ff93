#include "platform/db/filelock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>

namespace db {

namespace {
constexpr int kChunk = 65536;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (!file_)
        return;
    if (file_->pMethods) {
        if (locked_)
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
        file_->pMethods->xClose(file_);
    }
    std::free(file_);
    file_ = nullptr;
    locked_ = false;
}

FileLock::Result FileLock::acquire(const QString& path, int timeoutMs)
{
    release();
    if (!QFileInfo(path).isFile())
        return Result::Failed;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return Result::Failed;
    file_ = static_cast<sqlite3_file*>(std::calloc(1, size_t(vfs->szOsFile)));
    if (!file_)
        return Result::Failed;
    path_ = path;
    // The VFS keeps the name pointer for the life of the handle; the name is
    // followed by the empty parameter list it expects (two more zeros).
    name_ = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    name_.append('\0');
    name_.append('\0');
    int outFlags = 0;
    if (vfs->xOpen(vfs, name_.constData(), file_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &outFlags) != SQLITE_OK) {
        if (file_->pMethods)
            file_->pMethods->xClose(file_);
        std::free(file_);
        file_ = nullptr;
        return Result::Failed;
    }
    QElapsedTimer clock;
    clock.start();
    // The same ladder a writer climbs: shared, reserved, exclusive. A step
    // that meets another connection's lock is tried again until the time is up.
    int reached = SQLITE_LOCK_NONE;
    for (int want : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        for (;;) {
            const int rc = file_->pMethods->xLock(file_, want);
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
    if (!held())
        return false;
    sqlite3_int64 size = 0;
    if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size < 0 || size > (sqlite3_int64(1) << 31) - 1)
        return false;
    out->resize(qsizetype(size));
    // The engine's file layer moves at most 128 KiB per call.
    for (sqlite3_int64 at = 0; at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        if (file_->pMethods->xRead(file_, out->data() + at, n, at) != SQLITE_OK)
            return false;
    }
    return true;
}

bool FileLock::replaceWith(const QByteArray& bytes)
{
    if (!held())
        return false;
    // A journal beside the file would be played back onto the new contents by
    // the next reader.
    const QString journal = path_ + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const int n = int(std::min<qsizetype>(kChunk, bytes.size() - at));
        if (file_->pMethods->xWrite(file_, bytes.constData() + at, n, at) != SQLITE_OK)
            return false;
    }
    if (file_->pMethods->xTruncate(file_, bytes.size()) != SQLITE_OK)
        return false;
    return file_->pMethods->xSync(file_, SQLITE_SYNC_FULL) == SQLITE_OK;
}

} // namespace db

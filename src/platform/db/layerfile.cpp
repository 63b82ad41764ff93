/*
 * Opens one file straight through SQLite's default VFS, with no database connection, and passes
 * back SQLite's result code. open() first lets go of an earlier file, then allocates the handle at
 * the size the VFS asks for; close() ends it.
 */
#include "platform/db/layerfile.h"

#include <QtCore/QFile>
#include <sqlite3.h>

#include <cstdlib>

namespace db {

int LayerFile::open(const QString& path, int flags, int* sysErrno, int* outFlags)
{
    close();
    if (sysErrno)
        *sysErrno = 0;
    vfs_ = sqlite3_vfs_find(nullptr);
    if (!vfs_)
        return SQLITE_CANTOPEN;
    file_ = static_cast<sqlite3_file*>(std::calloc(1, size_t(vfs_->szOsFile)));
    if (!file_)
        return SQLITE_NOMEM;
    // The name is followed by the empty parameter list the layer expects.
    name_ = QFile::encodeName(path);
    name_.append('\0');
    name_.append('\0');
    int opened = 0;
    const int rc = vfs_->xOpen(vfs_, name_.constData(), file_, flags, &opened);
    if (outFlags)
        *outFlags = opened;
    if (rc != SQLITE_OK) {
        // Asked before close(), so that no later system call can replace the error number.
        if (sysErrno)
            *sysErrno = lastSysErrno();
        close();
    }
    return rc;
}

int LayerFile::lastSysErrno() const
{
    return vfs_ ? vfs_->xGetLastError(vfs_, 0, nullptr) : 0;
}

void LayerFile::close()
{
    if (!file_)
        return;
    // SQLite wants xClose whenever xOpen set pMethods, even if the open failed.
    if (file_->pMethods)
        file_->pMethods->xClose(file_);
    std::free(file_);
    file_ = nullptr;
}

} // namespace db

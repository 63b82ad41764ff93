#include "filecalls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace filecalls {

namespace {

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;
std::vector<std::string> gPlaces;
Counts gCounts;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char* path; // decided at each call: a file opened before the count began counts too
};

bool under(const char* path)
{
    if (!path)
        return false;
    for (const std::string& p : gPlaces)
        if (std::strncmp(path, p.c_str(), p.size()) == 0)
            return true;
    return false;
}

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}
void add(sqlite3_file* f, long long Counts::*which)
{
    if (under(reinterpret_cast<File*>(f)->path))
        ++(gCounts.*which);
}

int xClose(sqlite3_file* f)
{
    File* p = reinterpret_cast<File*>(f);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    std::free(p->path);
    p->path = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    add(f, &Counts::read);
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    add(f, &Counts::write);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    add(f, &Counts::other);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    add(f, &Counts::sync);
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    add(f, &Counts::size);
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock)
{
    add(f, &Counts::lock);
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock)
{
    add(f, &Counts::unlock);
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    add(f, &Counts::lock);
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    if (op == SQLITE_FCNTL_FILE_POINTER) {
        *static_cast<sqlite3_file**>(arg) = f;
        return SQLITE_OK;
    }
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmMap(real(f), i, size, extend, p) : SQLITE_IOERR;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmLock(real(f), offset, n, flags) : SQLITE_IOERR;
}
void xShmBarrier(sqlite3_file* f)
{
    if (real(f)->pMethods->iVersion >= 2)
        real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int del)
{
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmUnmap(real(f), del) : SQLITE_OK;
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
{
    if (real(f)->pMethods->iVersion >= 3)
        return real(f)->pMethods->xFetch(real(f), o, n, p);
    *p = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
{
    return real(f)->pMethods->iVersion >= 3 ? real(f)->pMethods->xUnfetch(real(f), o, p) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,          xClose,      xRead,     xWrite,      xTruncate,          xSync,
                                     xFileSize,  xLock,       xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch,
                                     xUnfetch};

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = reinterpret_cast<File*>(f);
    p->base.pMethods = nullptr;
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    std::memset(p->real, 0, size_t(gBase->szOsFile));
    p->path = nullptr;
    if (under(name))
        ++gCounts.open;
    const int rc = gBase->xOpen(gBase, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    p->path = name ? strdup(name) : nullptr;
    p->base.pMethods = &kMethods;
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (under(name))
        ++gCounts.other;
    return gBase->xDelete(gBase, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    if (under(name))
        ++gCounts.access;
    return gBase->xAccess(gBase, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gBase->xFullPathname(gBase, name, n, out); }
void* vDlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void vDlError(sqlite3_vfs*, int n, char* out) { gBase->xDlError(gBase, n, out); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gBase->xDlSym(gBase, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { gBase->xDlClose(gBase, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return gBase->xRandomness(gBase, n, out); }
int vSleep(sqlite3_vfs*, int us) { return gBase->xSleep(gBase, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return gBase->xCurrentTime(gBase, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return gBase->xGetLastError(gBase, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gBase->xCurrentTimeInt64(gBase, t); }
int vSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) { return gBase->xSetSystemCall(gBase, name, p); }
sqlite3_syscall_ptr vGetSystemCall(sqlite3_vfs*, const char* name) { return gBase->xGetSystemCall(gBase, name); }
const char* vNextSystemCall(sqlite3_vfs*, const char* name) { return gBase->xNextSystemCall(gBase, name); }

} // namespace

void install()
{
    if (gBase)
        return;
    gBase = sqlite3_vfs_find(nullptr);
    if (!gBase)
        return;
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 3;
    gVfs.szOsFile = int(sizeof(File)) + gBase->szOsFile;
    gVfs.mxPathname = gBase->mxPathname;
    gVfs.zName = "dorvanel-filecalls";
    gVfs.xOpen = vOpen;
    gVfs.xDelete = vDelete;
    gVfs.xAccess = vAccess;
    gVfs.xFullPathname = vFullPathname;
    gVfs.xDlOpen = vDlOpen;
    gVfs.xDlError = vDlError;
    gVfs.xDlSym = vDlSym;
    gVfs.xDlClose = vDlClose;
    gVfs.xRandomness = vRandomness;
    gVfs.xSleep = vSleep;
    gVfs.xCurrentTime = vCurrentTime;
    gVfs.xGetLastError = vGetLastError;
    gVfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    gVfs.xSetSystemCall = vSetSystemCall;
    gVfs.xGetSystemCall = vGetSystemCall;
    gVfs.xNextSystemCall = vNextSystemCall;
    sqlite3_vfs_register(&gVfs, 1);
}

void countOn(const QStringList& places)
{
    gPlaces.clear();
    for (const QString& p : places) {
        const QFileInfo fi(p);
        gPlaces.push_back(QFile::encodeName(fi.absoluteFilePath()).toStdString() + (fi.isDir() ? "/" : ""));
    }
    gCounts = Counts{};
}

Counts counts()
{
    return gCounts;
}

} // namespace filecalls

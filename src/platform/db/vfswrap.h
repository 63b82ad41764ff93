#pragma once
// The calls a file layer wrapped around the engine's own hands on unchanged:
// the tests' fault layer and the benches' counting layer each change a few
// calls (reads, writes, syncs, locks, opens) and pass the rest through here.
// `Real` finds the wrapped file of a wrapper's handle; `Base` is the layer
// being wrapped.
#include <sqlite3.h>

#include <cstring>

namespace db::vfswrap {

// A wrapper's handle (its `base`, the wrapped file `real` right after it,
// its `path`) as its open begins: nothing to close yet if the open fails.
template <class Wrapper>
Wrapper* freshHandle(sqlite3_file* f, const sqlite3_vfs* wrapped)
{
    Wrapper* p = reinterpret_cast<Wrapper*>(f);
    p->base.pMethods = nullptr;
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    std::memset(p->real, 0, size_t(wrapped->szOsFile));
    p->path = nullptr;
    return p;
}

template <sqlite3_file* (*Real)(sqlite3_file*)>
struct FileCalls {
    static int fileControl(sqlite3_file* f, int op, void* arg)
    {
        // The engine's own handle is what a caller asking for it wants.
        if (op == SQLITE_FCNTL_FILE_POINTER) {
            *static_cast<sqlite3_file**>(arg) = f;
            return SQLITE_OK;
        }
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int shmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p)
    {
        return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmMap(Real(f), i, size, extend, p) : SQLITE_IOERR;
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmLock(Real(f), offset, n, flags) : SQLITE_IOERR;
    }
    static void shmBarrier(sqlite3_file* f)
    {
        if (Real(f)->pMethods->iVersion >= 2)
            Real(f)->pMethods->xShmBarrier(Real(f));
    }
    static int shmUnmap(sqlite3_file* f, int del)
    {
        return Real(f)->pMethods->iVersion >= 2 ? Real(f)->pMethods->xShmUnmap(Real(f), del) : SQLITE_OK;
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
    {
        if (Real(f)->pMethods->iVersion >= 3)
            return Real(f)->pMethods->xFetch(Real(f), o, n, p);
        *p = nullptr;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
    {
        return Real(f)->pMethods->iVersion >= 3 ? Real(f)->pMethods->xUnfetch(Real(f), o, p) : SQLITE_OK;
    }

    // The calls a wrapper may pass on as they are.
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
    {
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }

    // The table of a wrapper's file calls: its own where it has one, these
    // for the rest.
    static sqlite3_io_methods methods(int (*close)(sqlite3_file*), int (*read)(sqlite3_file*, void*, int, sqlite3_int64),
                                      int (*write)(sqlite3_file*, const void*, int, sqlite3_int64),
                                      int (*truncate)(sqlite3_file*, sqlite3_int64), int (*sync)(sqlite3_file*, int),
                                      int (*fileSize)(sqlite3_file*, sqlite3_int64*), int (*lock)(sqlite3_file*, int),
                                      int (*unlock)(sqlite3_file*, int), int (*checkReservedLock)(sqlite3_file*, int*))
    {
        return sqlite3_io_methods{3,          close,       read,         write,      truncate,    sync,
                                  fileSize,   lock,        unlock,       checkReservedLock, fileControl, sectorSize,
                                  deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch,
                                  unfetch};
    }
};

// The layer calls that concern no file of the wrapper's: handed to the
// layer it wraps.
template <sqlite3_vfs** Base>
struct LayerCalls {
    static int fullPathname(sqlite3_vfs*, const char* name, int n, char* out)
    {
        return (*Base)->xFullPathname(*Base, name, n, out);
    }
    static void* dlOpen(sqlite3_vfs*, const char* name) { return (*Base)->xDlOpen(*Base, name); }
    static void dlError(sqlite3_vfs*, int n, char* out) { (*Base)->xDlError(*Base, n, out); }
    static void (*dlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return (*Base)->xDlSym(*Base, h, sym); }
    static void dlClose(sqlite3_vfs*, void* h) { (*Base)->xDlClose(*Base, h); }
    static int randomness(sqlite3_vfs*, int n, char* out) { return (*Base)->xRandomness(*Base, n, out); }
    static int sleep(sqlite3_vfs*, int us) { return (*Base)->xSleep(*Base, us); }
    static int currentTime(sqlite3_vfs*, double* t) { return (*Base)->xCurrentTime(*Base, t); }
    static int getLastError(sqlite3_vfs*, int n, char* out) { return (*Base)->xGetLastError(*Base, n, out); }
    static int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return (*Base)->xCurrentTimeInt64(*Base, t); }
    static int setSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p)
    {
        return (*Base)->xSetSystemCall(*Base, name, p);
    }
    static sqlite3_syscall_ptr getSystemCall(sqlite3_vfs*, const char* name)
    {
        return (*Base)->xGetSystemCall(*Base, name);
    }
    static const char* nextSystemCall(sqlite3_vfs*, const char* name) { return (*Base)->xNextSystemCall(*Base, name); }

    // A layer over *Base named `name`, whose files are `fileSize` bytes of
    // the wrapper's own ahead of the wrapped file, with every call handed
    // on; the wrapper sets its own (open, delete, access...) after.
    static sqlite3_vfs layer(const char* name, int fileSize)
    {
        sqlite3_vfs v{};
        v.iVersion = 3;
        v.szOsFile = fileSize + (*Base)->szOsFile;
        v.mxPathname = (*Base)->mxPathname;
        v.zName = name;
        v.xFullPathname = fullPathname;
        v.xDlOpen = dlOpen;
        v.xDlError = dlError;
        v.xDlSym = dlSym;
        v.xDlClose = dlClose;
        v.xRandomness = randomness;
        v.xSleep = sleep;
        v.xCurrentTime = currentTime;
        v.xGetLastError = getLastError;
        v.xCurrentTimeInt64 = currentTimeInt64;
        v.xSetSystemCall = setSystemCall;
        v.xGetSystemCall = getSystemCall;
        v.xNextSystemCall = nextSystemCall;
        return v;
    }
};

} // namespace db::vfswrap

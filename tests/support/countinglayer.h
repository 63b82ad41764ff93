#pragma once
// What the tests' and the benches' file layers share: the open and close of
// a wrapper's handle (its `base`, the wrapped file `real`, its `path`), and a
// layer that tells each call on a file, with the file's path, to a hook and
// hands it on unchanged (for counting calls).
#include "platform/db/vfswrap.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace testsupport::filelayer {

template <class Wrapper>
sqlite3_file* wrapped(sqlite3_file* f)
{
    return reinterpret_cast<Wrapper*>(f)->real;
}

// Opens through `base` the wrapped file of a handle db::vfswrap::freshHandle
// made; once it is open the handle keeps its path and takes `methods`.
template <class Wrapper>
int openWrapped(sqlite3_vfs* base, const char* name, Wrapper* p, int flags, int* outFlags,
                const sqlite3_io_methods* methods)
{
    const int rc = base->xOpen(base, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    p->path = name ? strdup(name) : nullptr;
    p->base.pMethods = methods;
    return SQLITE_OK;
}

// Closes the wrapped file (if its open got that far) and lets go of the path.
template <class Wrapper>
int closeWrapped(sqlite3_file* f)
{
    Wrapper* p = reinterpret_cast<Wrapper*>(f);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    std::free(p->path);
    p->path = nullptr;
    return rc;
}

// The calls a counting layer tells its hook of. The path is the file's as
// the engine opened it (null for a file without a name), or the name asked
// about for Open, Delete and Access.
enum class Call { Open, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, Delete, Access };
using Hook = void (*)(Call, const char* path);

// One counting layer at a time in a process: install() puts it over the
// default layer of the moment and makes it the default; remove() gives the
// default back to the layer it wraps. The hook is called before the call is
// handed on.
class CountingLayer {
public:
    static void install(const char* name, Hook hook)
    {
        hook_ = hook;
        base_ = sqlite3_vfs_find(nullptr);
        if (!base_)
            return;
        vfs_ = db::vfswrap::LayerCalls<&base_>::layer(name, int(sizeof(File)));
        vfs_.xOpen = open;
        vfs_.xDelete = deleteFile;
        vfs_.xAccess = access;
        sqlite3_vfs_register(&vfs_, 1);
    }
    static void remove()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        char* path;
    };
    using Calls = db::vfswrap::FileCalls<wrapped<File>>;

    static sqlite3_file* real(sqlite3_file* f) { return wrapped<File>(f); }
    static int passRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
    {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    }
    // The call told to the hook, then handed on by `Next`.
    template <Call C, auto Next, class... Args>
    static int told(sqlite3_file* f, Args... args)
    {
        hook_(C, reinterpret_cast<File*>(f)->path);
        return Next(f, args...);
    }
    static inline const sqlite3_io_methods methods_ = Calls::methods(
        closeWrapped<File>, told<Call::Read, passRead>, told<Call::Write, Calls::write>,
        told<Call::Truncate, Calls::truncate>, told<Call::Sync, Calls::sync>, told<Call::FileSize, Calls::fileSize>,
        told<Call::Lock, Calls::lock>, told<Call::Unlock, Calls::unlock>,
        told<Call::CheckReservedLock, Calls::checkReservedLock>);

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* p = db::vfswrap::freshHandle<File>(f, base_);
        hook_(Call::Open, name);
        return openWrapped(base_, name, p, flags, outFlags, &methods_);
    }
    static int deleteFile(sqlite3_vfs*, const char* name, int syncDir)
    {
        hook_(Call::Delete, name);
        return base_->xDelete(base_, name, syncDir);
    }
    static int access(sqlite3_vfs*, const char* name, int flags, int* out)
    {
        hook_(Call::Access, name);
        return base_->xAccess(base_, name, flags, out);
    }

    static inline Hook hook_ = nullptr;
    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
};

} // namespace testsupport::filelayer

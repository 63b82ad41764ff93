#include "filecalls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <sqlite3.h>
#include "platform/db/superjournal.h"
#include "platform/db/vfswrap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace filecalls {

namespace {

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;
std::vector<std::string> gPlaces;
Counts gCounts;
std::chrono::microseconds gLatency{0};

// One round trip to the share: the call waits out the latency before it is
// made. A plain sleep overshoots by tens of microseconds, so the last part is
// waited out awake.
void roundTrip()
{
    if (gLatency.count() <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + gLatency;
    const std::chrono::microseconds awake{100};
    if (gLatency > awake)
        std::this_thread::sleep_until(until - awake);
    while (Clock::now() < until) {
    }
}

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
    if (under(reinterpret_cast<File*>(f)->path)) {
        ++(gCounts.*which);
        roundTrip();
    }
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
using Calls = db::vfswrap::FileCalls<real>;
const sqlite3_io_methods kMethods = Calls::methods(xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                                   xCheckReservedLock);

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = db::vfswrap::freshHandle<File>(f, gBase);
    if (under(name)) {
        ++gCounts.open;
        roundTrip();
    }
    const int rc = gBase->xOpen(gBase, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    p->path = name ? strdup(name) : nullptr;
    p->base.pMethods = &kMethods;
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (under(name)) {
        ++gCounts.other;
        roundTrip();
    }
    return gBase->xDelete(gBase, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    if (under(name)) {
        ++gCounts.access;
        roundTrip();
    }
    return gBase->xAccess(gBase, name, flags, out);
}
using Layer = db::vfswrap::LayerCalls<&gBase>;

} // namespace

void install()
{
    if (gBase)
        return;
    if (const char* us = std::getenv("DORVANEL_BENCH_LATENCY_US"))
        gLatency = std::chrono::microseconds(std::max(0L, std::strtol(us, nullptr, 10)));
    // Over the engine's own layer, as every connection of the program sees it.
    db::installEngineLayer();
    gBase = sqlite3_vfs_find(nullptr);
    if (!gBase)
        return;
    gVfs = Layer::layer("dorvanel-filecalls", int(sizeof(File)));
    gVfs.xOpen = vOpen;
    gVfs.xDelete = vDelete;
    gVfs.xAccess = vAccess;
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

long long latencyUs()
{
    return gLatency.count();
}

} // namespace filecalls

#include "filecalls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <sqlite3.h>
#include "platform/db/superjournal.h"
#include "support/countinglayer.h"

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

bool under(const char* path)
{
    if (!path)
        return false;
    for (const std::string& p : gPlaces)
        if (std::strncmp(path, p.c_str(), p.size()) == 0)
            return true;
    return false;
}

// Which count a call adds to.
long long Counts::*countOf(testsupport::filelayer::Call c)
{
    using testsupport::filelayer::Call;
    switch (c) {
    case Call::Open: return &Counts::open;
    case Call::Read: return &Counts::read;
    case Call::Write: return &Counts::write;
    case Call::Sync: return &Counts::sync;
    case Call::FileSize: return &Counts::size;
    case Call::Lock:
    case Call::CheckReservedLock: return &Counts::lock;
    case Call::Unlock: return &Counts::unlock;
    case Call::Access: return &Counts::access;
    case Call::Truncate:
    case Call::Delete: break;
    }
    return &Counts::other;
}

// The path is decided at each call: a file opened before the count began
// counts too.
void count(testsupport::filelayer::Call c, const char* path)
{
    if (under(path)) {
        ++(gCounts.*countOf(c));
        roundTrip();
    }
}

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (const char* us = std::getenv("DORVANEL_BENCH_LATENCY_US"))
        gLatency = std::chrono::microseconds(std::max(0L, std::strtol(us, nullptr, 10)));
    // Over the engine's own layer, as every connection of the program sees it.
    db::installEngineLayer();
    testsupport::filelayer::CountingLayer::install("dorvanel-filecalls", count);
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

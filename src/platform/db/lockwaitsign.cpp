/*
 * Gives a connection its wait for a locked file, and lets a test be told when such a wait begins.
 * setLockWaitSign() stores one process-wide callback, and applyBusyTimeout() then installs either
 * waitWithSign() or SQLite's own busy timeout.
 */
#include "platform/db/lockwaitsign.h"

#include <QtCore/QMutex>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace db {

namespace {

std::atomic<bool> gArmed{false};

struct Sign {
    QMutex mutex;
    std::function<void()> sign;
};

Sign& lockSign()
{
    static Sign s;
    return s;
}

// The engine's own schedule of tries, with the sign before the first sleep.
int waitWithSign(void* timeout, int count)
{
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int n = int(sizeof delays / sizeof delays[0]);
    const int ms = int(reinterpret_cast<std::intptr_t>(timeout));
    if (count == 0) {
        Sign& s = lockSign();
        // The sign runs with the mutex held, so it must not call setLockWaitSign() itself.
        QMutexLocker lock(&s.mutex);
        if (s.sign)
            s.sign();
    }
    int prior = 0;
    for (int i = 0; i < count && i < n; ++i)
        prior += delays[i];
    if (count >= n)
        prior += (count - n) * delays[n - 1];
    if (prior >= ms)
        return 0;
    const int delay = count < n ? delays[count] : delays[n - 1];
    // The last sleep is cut to fit: with 100 ms, count 7 has 78 behind it and sleeps 22, not 25.
    sqlite3_sleep(prior + delay > ms ? ms - prior : delay);
    return 1;
}

} // namespace

void setLockWaitSign(std::function<void()> sign)
{
    Sign& s = lockSign();
    QMutexLocker lock(&s.mutex);
    gArmed.store(bool(sign), std::memory_order_relaxed);
    s.sign = std::move(sign);
}

void applyBusyTimeout(sqlite3* h, int ms)
{
    // Chosen once per call; a connection set up earlier keeps its handler.
    if (gArmed.load(std::memory_order_relaxed) && ms > 0)
        sqlite3_busy_handler(h, &waitWithSign, reinterpret_cast<void*>(std::intptr_t(ms)));
    else
        sqlite3_busy_timeout(h, ms);
}

} // namespace db

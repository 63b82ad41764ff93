// Loaded into a test's child process ahead of the system's library
// (LD_PRELOAD): the process reads the time of day an hour behind what the
// disk's own clock puts on the files it writes, as a machine whose clock is
// behind the share's server's.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

namespace {
constexpr time_t kBehind = 3600;

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" {

int clock_gettime(clockid_t id, struct timespec* ts) noexcept
{
    static const auto real = next<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    const int r = real(id, ts);
    if (r == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE))
        ts->tv_sec -= kBehind;
    return r;
}

int gettimeofday(struct timeval* tv, void* tz) noexcept
{
    static const auto real = next<int (*)(struct timeval*, void*)>("gettimeofday");
    const int r = real(tv, tz);
    if (r == 0)
        tv->tv_sec -= kBehind;
    return r;
}

time_t time(time_t* out) noexcept
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out)
        *out = ts.tv_sec;
    return ts.tv_sec;
}
}

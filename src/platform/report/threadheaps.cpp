#include "platform/report/threadheaps.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {
#ifdef __GLIBC__
// A handle is taken from the thread's heap (below the lowest size the
// library maps on its own, 128 KB) and is large enough that its free trims
// the heap (a free trims from 64 KB on).
constexpr size_t kHandleSize = 96 * 1024;
// The trim bound while the handles are freed (the library's first), and
// after, with the size from which blocks are mapped each of their own: the
// highest the library raises them to by itself, which a process that
// frees large blocks soon reaches (setting a bound fixes both from then on).
constexpr int kTrimNow = 128 * 1024;
constexpr int kTrimAfter = 64 << 20;
constexpr int kMappedFrom = 32 << 20;
constexpr size_t kMostHandles = 64;

std::mutex handlesLock;
std::vector<void*>& handles()
{
    static std::vector<void*> h;
    return h;
}
#endif
} // namespace

void leaveHeapHandle()
{
#ifdef __GLIBC__
    void* handle = std::malloc(kHandleSize);
    if (!handle)
        return;
    std::lock_guard<std::mutex> hold(handlesLock);
    // Passes whose handles nothing hands back keep no more than a few.
    if (handles().size() >= kMostHandles) {
        std::free(handles().front());
        handles().erase(handles().begin());
    }
    handles().push_back(handle);
#endif
}

void handBackThreadHeaps()
{
#ifdef __GLIBC__
    std::vector<void*> left;
    {
        std::lock_guard<std::mutex> hold(handlesLock);
        left.swap(handles());
    }
    if (!left.empty()) {
        mallopt(M_TRIM_THRESHOLD, kTrimNow);
        for (void* handle : left)
            std::free(handle);
        mallopt(M_TRIM_THRESHOLD, kTrimAfter);
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    }
    malloc_trim(0);
#endif
}

} // namespace report

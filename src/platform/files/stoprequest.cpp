/*
 * Turns SIGTERM into a handler call on the event loop: onSignal writes to one end of a socket
 * pair, and the notifier on the other end calls the function kept by stopHandler().
 */
#include "platform/files/stoprequest.h"

#include <QtCore/QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace files {

namespace {

// The signal only writes a byte; the notifier reads it on the event loop.
int gPipe[2] = {-1, -1};

std::function<void()>& stopHandler()
{
    static std::function<void()> h;
    return h;
}

extern "C" void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(gPipe[0], &b, 1);
}

} // namespace

void onStopRequest(std::function<void()> handler)
{
    stopHandler() = std::move(handler);
    // A later call only swaps the handler, which the lambda looks up at each request.
    if (gPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char b = 0;
        [[maybe_unused]] const ssize_t n = ::read(gPipe[1], &b, 1);
        if (stopHandler())
            stopHandler()();
    });
    // Installed last, so onSignal finds gPipe open; when the pair cannot be made, SIGTERM keeps
    // its former action.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

} // namespace files

#pragma once
// The system's request that the process stop (SIGTERM: a logout, a shutdown,
// a plain `kill`), handed over on the event loop, where the program can end
// its work cleanly rather than be cut off wherever it stands.
#include <functional>

namespace files {

// From now on, a stop request calls `handler` on the event loop of the thread
// that calls this (the main thread); a second call replaces the handler. Needs
// the application object.
void onStopRequest(std::function<void()> handler);

} // namespace files

#pragma once
// The engine's file calls on the files under one folder, counted as a share
// receives them (each one a round trip on an office network): open, read,
// write, sync, lock (with the test of another connection's write lock),
// unlock, access (does the file exist), size, and the rest (delete,
// truncate). A layer over the system's own, made the engine's default when
// installed; files outside the folder pass through uncounted. Reads the
// program makes outside the engine (a file's header, a record beside it)
// are not seen here.
//
// With DORVANEL_BENCH_LATENCY_US set (microseconds, read at install), each
// counted call waits that long first, as a round trip to a share would: the
// steps' wall time then is what a machine on that network sees, less the
// round trips of the program's own reads outside the engine.
#include <QtCore/QStringList>

namespace filecalls {

struct Counts {
    long long open = 0, read = 0, write = 0, sync = 0, lock = 0, unlock = 0, access = 0, size = 0, other = 0;
    long long total() const { return open + read + write + sync + lock + unlock + access + size + other; }
};

void install();
// Counts from now on (from 0) the calls on the files under each folder and
// on each file (with its journal) of `places`.
void countOn(const QStringList& places);
Counts counts();
// The latency each counted call waits, in microseconds (0: none).
long long latencyUs();

} // namespace filecalls

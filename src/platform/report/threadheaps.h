#pragma once
#include "platform/windowlayer.h"
// The heaps of the threads a pass starts: the layout's and the PDF writer's.
//
// Each thread that allocates gets a heap of its own from the C library, and
// what it frees stays in it: the library hands the free top of such a heap
// back to the system only when a free finds the top over the trim bound,
// which it raises with the largest block the process frees (up to 64 MB),
// and a trim of every heap (malloc_trim) never reaches those tops. A pass's
// threads each ended holding a few MB there, once their pages were freed by
// the thread that took them. A lower bound for good would give the tops back
// as they are freed, but the threads' heaps rise and fall by about that
// much with every page: they would be trimmed and filled again all along.

namespace report {

// A pass's thread, as its last step once what it made there is let go:
// leaves a block in the thread's heap, the handle by which
// handBackThreadHeaps reaches that heap.
void leaveHeapHandle();

// Once the threads that left handles have ended and the pages they made
// are freed (the PDF writer's end, where the layout's pages end too): frees
// the handles with the trim bound low for the moment, so that each of their
// heaps hands its free top back, then gives back what every heap holds free
// in whole pages. Handles nothing hands back are kept a few at most.
void handBackThreadHeaps();

} // namespace report

/*
 * cpus: a process pinned to a core or two (taskset) that still starts the
 * threads of a machine with BENCH_CPUS processors. The thread counts are
 * taken from the processors the process may run on; this preload says
 * BENCH_CPUS (1 when unset), so that a bench sharing a loaded machine runs
 * the layout and the PDF export on as many threads as on that machine.
 *
 *   cc -O2 -shared -fPIC bench/cpus.c -o build/libbenchcpus.so
 *   LD_PRELOAD=$PWD/build/libbenchcpus.so BENCH_CPUS=5 taskset -c 6,7 build/dorvanel_ui_bench ...
 */
#define _GNU_SOURCE
#include <sched.h>
#include <stdlib.h>
#include <string.h>

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t *set)
{
    (void)pid;
    const char *n = getenv("BENCH_CPUS");
    int cpus = n ? atoi(n) : 1;
    memset(set, 0, size);
    for (int i = 0; i < cpus && (size_t)i < size * 8; ++i)
        CPU_SET_S(i, size, set);
    return 0;
}

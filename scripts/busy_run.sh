#!/usr/bin/env bash
# Runs every test with the machine held busy, to find the tests that depend
# on its speed: each test binary split in JOBS shards run at once (its
# suites shared out by filter), beside LOAD processes that only burn the processor, then the
# script tests. A test that failed is run again alone, on a quiet machine:
# one that passes then fails only under load, and is named as such.
#
#   scripts/busy_run.sh [BUILD]          (BUILD: the build folder, default build)
#   JOBS=16 LOAD=16 scripts/busy_run.sh  (defaults: twice the cores, each)
#
# Exits 0 when nothing failed, 1 otherwise; the failing shards' output stays
# in BUILD/busy-run/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cores="$(nproc)"
jobs="${JOBS:-$((2 * cores))}"
load="${LOAD:-$jobs}"
out="$build/busy-run"
rm -rf "$out"
mkdir -p "$out"

burners=()
shards=()
stop_burners() {
    for p in "${burners[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${burners[@]}"; do wait "$p" 2>/dev/null; done
    burners=()
}
# Stopped early (Ctrl-C, a time limit): the shards and the load go too.
stop_all() {
    for p in "${shards[@]}"; do kill "$p" 2>/dev/null; done
    stop_burners
    exit 130
}
trap stop_burners EXIT
trap stop_all INT TERM
for ((i = 0; i < load; i++)); do
    (while :; do :; done) &
    burners+=("$!")
done

echo "busy run: $jobs shards of each test binary beside $load processes of load ($cores cores)"
# The shards split the binary's suites by filter (not by gtest's sharding
# variables, which the tests' own child processes would inherit).
for bin in core_tests ui_tests; do
    [ -x "$build/$bin" ] || continue
    mapfile -t suites < <(cd "$build" && QT_QPA_PLATFORM=offscreen "./$bin" --gtest_list_tests |
        sed -n 's/^\([^ #][^ ]*\)\.\( .*\)\{0,1\}$/\1/p')
    for ((i = 0; i < jobs; i++)); do
        filter=""
        for ((k = i; k < ${#suites[@]}; k += jobs)); do filter+="${suites[k]}.*:"; done
        [ -n "$filter" ] || continue
        (
            cd "$build" &&
                QT_QPA_PLATFORM=offscreen exec "./$bin" --gtest_filter="${filter%:}" --gtest_brief=1 \
                    >"$out/$bin.$i.log" 2>&1
        ) &
        shards+=("$!")
    done
done
for p in "${shards[@]}"; do wait "$p"; done
(cd "$build" && ctest -j "$jobs" -R '^scripts\.' --output-on-failure >"$out/scripts.log" 2>&1)
scripts_rc=$?
stop_burners

failed=()
for log in "$out"/*_tests.*.log; do
    bin="$(basename "$log")"
    bin="${bin%%.*}"
    while IFS= read -r t; do failed+=("$bin $t"); done < <(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\).*/\1/p' "$log" | sort -u)
done
status=0
for f in "${failed[@]}"; do
    bin="${f%% *}"
    t="${f#* }"
    if (cd "$build" && QT_QPA_PLATFORM=offscreen "./$bin" --gtest_filter="$t" >/dev/null 2>&1); then
        echo "only under load: $bin $t"
    else
        echo "fails also alone: $bin $t"
    fi
    status=1
done
if [ "$scripts_rc" != 0 ]; then
    echo "script tests failed under load: see $out/scripts.log"
    status=1
fi
[ "$status" = 0 ] && echo "busy run: every test passed"
exit "$status"

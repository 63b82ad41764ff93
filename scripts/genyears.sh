#!/usr/bin/env bash
# Runs the generated years of every unit kind for a while, a process per
# batch of seeds, and stops at the first failure with the line that replays
# it. Usage:
#   scripts/genyears.sh [seconds] [first-seed] [unit kind]
# The build folder is build-asan (DORVANEL_SANITIZE=ON) unless GENYEAR_BUILD
# names another (GENYEAR_BINARY the test binary in it); GENYEAR_BATCH sets
# the seconds of one process (300).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${GENYEAR_BUILD:-$here/build-asan}
binary=${GENYEAR_BINARY:-$build/ui_tests}
total=${1:-3600}
seed=${2:-$(( $(date +%s) % 100000 * 1000 ))}
kind=${3:-}
batch=${GENYEAR_BATCH:-300}
logdir=${GENYEAR_LOGS:-$build/genyear-logs}
mkdir -p "$logdir"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
end=$(( $(date +%s) + total ))
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
    left=$(( end - $(date +%s) ))
    [ "$left" -gt "$batch" ] && left=$batch
    log="$logdir/seed-$seed.log"
    GENYEAR_SEED=$seed GENYEAR_SECONDS=$left GENYEAR_KIND=$kind \
        "$binary" --gtest_filter='GeneratedYears.EveryUnitKindsYearAddsUp' >"$log" 2>&1
    rc=$?
    last=$(grep -a '^genyear: GENYEAR_KIND=' "$log" | tail -n 1)
    lastseed=$(printf '%s\n' "$last" | sed -n 's/.*GENYEAR_SEED=\([0-9]*\).*/\1/p')
    runs=$(( runs + $(grep -ac '^genyear: GENYEAR_KIND=' "$log") ))
    if [ "$rc" -ne 0 ] || grep -aq 'runtime error:\|ERROR: AddressSanitizer' "$log"; then
        echo "genyears: failure after $runs years (exit $rc), log $log"
        grep -a -m 40 -A3 'runtime error:\|ERROR: AddressSanitizer\|Failure$' "$log"
        echo "replay:"
        echo "  ${last#genyear: } GENYEAR_VERBOSE=1 $binary --gtest_filter=GeneratedYears.EveryUnitKindsYearAddsUp"
        exit 1
    fi
    rm -f "$log"
    seed=$(( ${lastseed:-$seed} + 1 ))
done
echo "genyears: $runs years, no failure (next seed $seed)"

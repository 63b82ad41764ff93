#!/usr/bin/env bash
# Runs the key fuzzer of the entry windows for a while in the sanitizer build,
# a process per batch of seeds, and stops at the first failure with the line
# that replays it. Usage:
#   scripts/keyfuzz.sh [seconds] [first-seed] [window]
# The build folder is build-asan (DORVANEL_SANITIZE=ON) unless KEYFUZZ_BUILD
# names another (KEYFUZZ_BINARY the test binary in it); KEYFUZZ_BATCH sets
# the seconds of one process (300).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYFUZZ_BUILD:-$here/build-asan}
binary=${KEYFUZZ_BINARY:-$build/ui_tests}
total=${1:-3600}
seed=${2:-$(( $(date +%s) % 100000 * 1000 ))}
window=${3:-}
batch=${KEYFUZZ_BATCH:-300}
logdir=${KEYFUZZ_LOGS:-$build/keyfuzz-logs}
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
    KEYFUZZ_SEED=$seed KEYFUZZ_SECONDS=$left KEYFUZZ_WINDOW=$window \
        "$binary" --gtest_filter='KeyFuzz.EntryWindowsSurviveRandomKeys' >"$log" 2>&1
    rc=$?
    last=$(grep -a '^keyfuzz: KEYFUZZ_WINDOW=' "$log" | tail -n 1)
    # The next batch starts after the last seed this one ran.
    lastseed=$(printf '%s\n' "$last" | sed -n 's/.*KEYFUZZ_SEED=\([0-9]*\).*/\1/p')
    runs=$(( runs + $(grep -ac '^keyfuzz: KEYFUZZ_WINDOW=' "$log") ))
    if [ "$rc" -ne 0 ] || grep -aq 'runtime error:\|ERROR: AddressSanitizer' "$log"; then
        echo "keyfuzz: failure after $runs sequences (exit $rc), log $log"
        grep -a -m 20 'runtime error:\|ERROR: AddressSanitizer\|keyfuzz: [a-z]' "$log"
        echo "replay:"
        echo "  ${last#keyfuzz: } $binary --gtest_filter=KeyFuzz.EntryWindowsSurviveRandomKeys"
        exit 1
    fi
    rm -f "$log"
    seed=$(( ${lastseed:-$seed} + 1 ))
done
echo "keyfuzz: $runs sequences, no failure (next seed $seed)"

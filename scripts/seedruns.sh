#!/usr/bin/env bash
# The long runs of seeded tests (the key fuzzer, the generated years): a
# process per batch of seeds in the sanitizer build for a while, stopping at
# the first failure with the line that replays it. Called by keyfuzz.sh and
# genyears.sh:
#   seedruns.sh TAG PREFIX TEST CHOICE NOUN REPLAY [seconds] [first-seed] [choice]
# TAG starts the test's lines naming each seed ("keyfuzz: KEYFUZZ_WINDOW=...");
# PREFIX names its variables (PREFIX_SEED, PREFIX_SECONDS, PREFIX_<CHOICE>,
# and PREFIX_BUILD, PREFIX_BINARY, PREFIX_BATCH, PREFIX_LOGS for this script);
# REPLAY goes before the binary in the replay line.
set -u
tag=$1 prefix=$2 test=$3 choice=$4 noun=$5 replay=$6
shift 6
var() { local n="${prefix}_$1"; printf '%s' "${!n:-$2}"; }
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(var BUILD "$here/build-asan")
binary=$(var BINARY "$build/ui_tests")
total=${1:-3600}
seed=${2:-$(( $(date +%s) % 100000 * 1000 ))}
chosen=${3:-}
batch=$(var BATCH 300)
logdir=$(var LOGS "$build/$tag-logs")
mark="^$tag: ${prefix}_$choice="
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
    env "${prefix}_SEED=$seed" "${prefix}_SECONDS=$left" "${prefix}_$choice=$chosen" \
        "$binary" --gtest_filter="$test" >"$log" 2>&1
    rc=$?
    last=$(grep -a "$mark" "$log" | tail -n 1)
    # The next batch starts after the last seed this one ran.
    lastseed=$(printf '%s\n' "$last" | sed -n "s/.*${prefix}_SEED=\([0-9]*\).*/\1/p")
    runs=$(( runs + $(grep -ac "$mark" "$log") ))
    if [ "$rc" -ne 0 ] || grep -aq 'runtime error:\|ERROR: AddressSanitizer' "$log"; then
        echo "$tag: failure after $runs $noun (exit $rc), log $log"
        grep -a -m 20 "runtime error:\|ERROR: AddressSanitizer\|$tag: [a-z]" "$log"
        echo "replay:"
        echo "  ${last#$tag: } ${replay:+$replay }$binary --gtest_filter=$test"
        exit 1
    fi
    rm -f "$log"
    seed=$(( ${lastseed:-$seed} + 1 ))
done
echo "$tag: $runs $noun, no failure (next seed $seed)"

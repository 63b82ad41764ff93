#!/usr/bin/env bash
# The long mode of the model-based tests (tests/model/): each window's model
# test runs seed after seed for its share of the time, stopping at the first
# failure with its shrunk sequence (printed as a test to paste) and the seed
# that replays it. Usage:
#   scripts/modelcheck.sh [seconds] [first-seed] [suite]
# seconds: in all (3600); first-seed: a seed from the clock by default;
# suite: one test suite (VoucherModel, BalancesModel, ...), all by default.
# MODEL_BUILD names the build folder (build), MODEL_LOGS the folder of the
# logs (<build>/modelcheck-logs); MODEL_SHRINK the seconds of shrinking (60);
# MODEL_BINARY another binary of that folder (a copy kept of one build while
# the folder builds on).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MODEL_BUILD:-$here/build}
binary=${MODEL_BINARY:-$build/model_tests}
total=${1:-3600}
seed=${2:-$(( $(date +%s) % 100000 * 1000 ))}
chosen=${3:-}
logdir=${MODEL_LOGS:-$build/modelcheck-logs}
mkdir -p "$logdir"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
if [ -n "$chosen" ]; then
    suites=("$chosen")
else
    mapfile -t suites < <("$binary" --gtest_list_tests | sed -n 's/^\([A-Za-z]*Model\)\.$/\1/p')
fi
share=$(( total / ${#suites[@]} ))
failed=0
for suite in "${suites[@]}"; do
    log="$logdir/$suite-$seed.log"
    MODEL_SEED=$seed MODEL_SECONDS=$share "$binary" --gtest_filter="$suite.StoredAsTheModelPredicts" >"$log" 2>&1
    rc=$?
    grep -a "^modelcheck: $suite" "$log" | grep -av "commands run"
    grep -a "^modelcheck: $suite commands run" "$log" | tail -n 1
    if [ "$rc" -ne 0 ] || grep -aq 'runtime error:\|ERROR: AddressSanitizer' "$log"; then
        echo "modelcheck: $suite failed (exit $rc), log $log"
        sed -n '/^\/\/ The shortest sequence found/,/^}/p' "$log" | head -n 60
        failed=1
    fi
done
exit $failed

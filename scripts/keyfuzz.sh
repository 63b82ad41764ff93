#!/usr/bin/env bash
# Runs the key fuzzer of the entry windows for a while in the sanitizer build,
# a process per batch of seeds, and stops at the first failure with the line
# that replays it. Usage:
#   scripts/keyfuzz.sh [seconds] [first-seed] [window]
# The build folder is build-asan (DORVANEL_SANITIZE=ON) unless KEYFUZZ_BUILD
# names another (KEYFUZZ_BINARY the test binary in it); KEYFUZZ_BATCH sets
# the seconds of one process (300).
exec "$(dirname "$0")/seedruns.sh" keyfuzz KEYFUZZ KeyFuzz.EntryWindowsSurviveRandomKeys WINDOW sequences "" "$@"

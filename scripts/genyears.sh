#!/usr/bin/env bash
# Runs the generated years of every unit kind for a while, a process per
# batch of seeds, and stops at the first failure with the line that replays
# it. Usage:
#   scripts/genyears.sh [seconds] [first-seed] [unit kind]
# The build folder is build-asan (DORVANEL_SANITIZE=ON) unless GENYEAR_BUILD
# names another (GENYEAR_BINARY the test binary in it); GENYEAR_BATCH sets
# the seconds of one process (300).
exec "$(dirname "$0")/seedruns.sh" genyear GENYEAR GeneratedYears.EveryUnitKindsYearAddsUp KIND years "GENYEAR_VERBOSE=1" "$@"

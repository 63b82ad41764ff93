#!/usr/bin/env bash
# Configures (once), builds and runs the whole suite in the sanitizer build:
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/ (or
# $ASAN_BUILD_DIR). A sanitizer report stops the test it comes from, so it
# fails there. Usage:
#   scripts/sanitize.sh [ctest arguments]      # e.g. -R ImportCommand
# SANITIZE_JOBS sets the parallel jobs of the build and of ctest (nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ASAN_BUILD_DIR:-build-asan}
jobs=${SANITIZE_JOBS:-$(nproc)}
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANEL_SANITIZE=ON \
        -DDORVANEL_WERROR=OFF -DDORVANEL_BENCH=OFF "${launcher[@]}"
fi
cmake --build "$dir" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$dir"
ctest -j"$jobs" --output-on-failure "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, installs dist/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cmake --install "${BUILD_DIR:-build}" --prefix dist >/dev/null
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
# Two jobs more than cores: the kill and power-cut tests wait on their
# children and the disk for a fifth of their time.
ctest --output-on-failure -j"$(($(nproc) + 2))"

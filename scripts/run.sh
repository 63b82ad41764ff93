#!/usr/bin/env bash
# Installs what is missing, builds, installs the portable program folder dist/
# and starts the program from it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cmake --install "${BUILD_DIR:-build}" --prefix dist >/dev/null
exec dist/dorvanel "$@"

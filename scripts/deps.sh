#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the layout check (python3
# and the DejaVu fonts) and the program need, asking apt only for what is
# missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
      libsqlite3-dev sqlite3 zlib1g-dev libssl-dev libharfbuzz-dev libgtest-dev libgmock-dev libbenchmark-dev
      qt6-l10n-tools libqt6svg6 fonts-dejavu-core poppler-utils
      mdbtools mdbtools-dev python3 mold)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

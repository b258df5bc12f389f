#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need.
# Installs only what is missing; safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-multimedia-dev qtkeychain-qt6-dev qt6-translations-l10n
  libgtest-dev libbenchmark-dev
  libsqlite3-dev libpq-dev libcurl4-openssl-dev libcups2-dev libssl-dev
  fonts-liberation fonts-liberation2
  python3-aiosmtpd openssl poppler-utils
  postgresql cups-daemon cups-client cups-filters printer-driver-cups-pdf ghostscript xvfb xauth imagemagick xdotool fonts-font-awesome openbox wmctrl
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

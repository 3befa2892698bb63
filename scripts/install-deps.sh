#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, and those named as arguments
# (what another script needs besides); skipped when all are present.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev libqt6opengl6-dev zlib1g-dev qt6-charts-dev qt6-translations-l10n qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql
          libxlsxwriter-dev libzint-dev libsodium-dev libfontconfig-dev fonts-noto-cjk fonts-arphic-ukai postgresql
          qt6-httpserver-dev qt6-websockets-dev chromium chromium-driver python3-selenium
          xvfb xauth poppler-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

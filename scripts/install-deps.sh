#!/usr/bin/env bash
# Installs the Debian packages Kalvio needs to build, run and test. Quick when nothing is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-svg-dev qt6-tools-dev libgl-dev
  libmpv-dev libreoffice-impress libcurl4-openssl-dev libssl-dev libpugixml-dev libzip-dev
  libpoppler-cpp-dev poppler-utils libgif-dev python3-uno python3-pyftpdlib python3-openssl python3-cryptography
  curl xvfb xauth ffmpeg
  fonts-dejavu-core qtkeychain-qt6-dev libgtest-dev chromium desktop-file-utils shared-mime-info libglib2.0-bin
  timidity freepats
)
# Node.js may come from elsewhere on this machine; Debian's is taken only when there is none.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

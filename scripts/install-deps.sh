#!/usr/bin/env bash
# Installs what Kalvio needs to build, run and test: the Debian packages, then the npm packages of
# web/ (the browser tests' driver and the templates' Flash player) from its lockfile. Quick when
# nothing is missing.
#
# Usage: install-deps.sh [build|run|all]   (default all). "build" installs only what compiling needs,
# so that the test script can build while "run" installs the rest beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
part="${1:-all}"
case "$part" in build|run|all) ;; *) echo "usage: $0 [build|run|all]" >&2; exit 2 ;; esac

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-svg-dev qt6-tools-dev libgl-dev
  libmpv-dev libcurl4-openssl-dev libssl-dev libpugixml-dev libzip-dev libpoppler-cpp-dev libgif-dev
  libavformat-dev libavcodec-dev libavutil-dev
  qtkeychain-qt6-dev libgtest-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-features2d-dev libopencv-calib3d-dev
)
RUN_PACKAGES=(
  # Run: deck conversion (LibreOffice and its Python bridge), slide pictures, fonts, web-ready
  # copies of media (ffmpeg, MIDI through timidity), the project file type on the desktop
  libreoffice-impress python3-uno poppler-utils fonts-dejavu-core ffmpeg timidity freepats
  desktop-file-utils shared-mime-info xdg-utils
  # Tests: a real FTP server (with TLS), an OpenSSH server and its key tools for SFTP, curl beside
  # the FTP benchmark, a virtual display for the window tests and shortcuts on X11, the browsers of
  # the page tests, small file systems mounted by the save tests, the desktop's MIME queries
  python3-pyftpdlib python3-openssl python3-cryptography openssh-server openssh-client curl xvfb xauth
  chromium firefox-esr mount libglib2.0-bin
)
# Node.js may come from elsewhere on this machine; Debian's is taken only when there is none.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  RUN_PACKAGES+=(nodejs npm)
fi
PACKAGES=()
[ "$part" = run ] || PACKAGES+=("${BUILD_PACKAGES[@]}")
[ "$part" = build ] || PACKAGES+=("${RUN_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$part" = build ] && exit 0

# The npm packages of web/ (the page tests' driver, the templates' Flash player) and of the deck
# tests' generator, exactly as their lockfiles name them (versions that run on Debian 12's Node.js
# 18 and on newer ones). Installed again only when a lockfile has changed since.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 18 ]; then
  echo "warning: Node.js $(node --version 2>/dev/null || echo '(none)') is older than 18, which the page and deck tests need" >&2
fi
npm_install() {
  local dir="$1" consequence="$2"
  local stamp="$dir/node_modules/.kalvio-installed-lock.json"
  if cmp -s "$dir/package-lock.json" "$stamp" 2>/dev/null; then return 0; fi
  echo "Installing the npm packages of ${dir#"$root"/} (npm ci)"
  if (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
    cp "$dir/package-lock.json" "$stamp"
  else
    echo "warning: the npm packages of ${dir#"$root"/} could not be installed: $consequence" >&2
  fi
}
npm_install "$root/web" "the page tests cannot run and Flash items of published presentations show a link instead of playing"
npm_install "$root/tests/resources/deckgen" "the deck tests that need PowerPoint-style decks fail"

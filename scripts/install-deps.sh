#!/usr/bin/env bash
# Installs what Kalvio needs to build, run and test: the Debian packages, then the npm packages of
# web/ (the browser tests' driver and the templates' Flash player) from its lockfile. Quick when
# nothing is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

PACKAGES=(
  # Build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-svg-dev qt6-tools-dev libgl-dev
  libmpv-dev libcurl4-openssl-dev libpugixml-dev libzip-dev libpoppler-cpp-dev qtkeychain-qt6-dev libgtest-dev
  # Run: deck conversion, slide pictures, fonts, the project file type on the desktop
  libreoffice-impress poppler-utils fonts-dejavu-core desktop-file-utils shared-mime-info xdg-utils
  # Tests: media made by ffmpeg, a real FTP server, a virtual display for the window tests and
  # shortcuts on X11, the browser of the page tests, small file systems mounted by the save tests,
  # the desktop's MIME queries
  ffmpeg python3-pyftpdlib xvfb xauth chromium mount libglib2.0-bin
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

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The npm packages of web/, exactly as its lockfile names them (versions that run on Debian 12's
# Node.js 18 and on newer ones). Installed again only when the lockfile has changed since.
web="$root/web"
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 18 ]; then
  echo "warning: Node.js $(node --version 2>/dev/null || echo '(none)') is older than 18, which the page tests need" >&2
fi
stamp="$web/node_modules/.kalvio-installed-lock.json"
if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
  echo "Installing the npm packages of web/ (npm ci)"
  if (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
    cp "$web/package-lock.json" "$stamp"
  else
    echo "warning: the npm packages of web/ could not be installed: the page tests cannot run and" \
         "Flash items of published presentations show a link instead of playing" >&2
  fi
fi

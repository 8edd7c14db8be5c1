#!/usr/bin/env bash
# Configures and builds Kalvio into build/ (or $KALVIO_BUILD_DIR); extra arguments go to the
# configure step. The build lays out the program folder (build/bin): the executable, shares/ and
# TemplateLib/, whose templates get the page engine of web/engine and, when scripts/install-deps.sh
# has installed it, the Flash player.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALVIO_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # ccache caches sources compiled with a precompiled header only when told that the header's
  # macros and time stamps may be trusted.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

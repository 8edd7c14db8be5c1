#!/usr/bin/env bash
# Installs what is missing, builds Kalvio and starts it; a project path is passed on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Kalvio under xvfb-run." >&2
  exec xvfb-run -a "$root/build/bin/kalvio" "$@"
fi
exec "$root/build/bin/kalvio" "$@"

#!/bin/sh
# Redraws TemplateLib/*/preview.jpg by rendering each template, as the build lays it out in
# build/bin (or KALVIO_PROGRAM_DIR), in Chromium. Needs scripts/install-deps.sh and a build.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
node "$repo/web/build-templates.mjs"
if [ -z "${KALVIO_PROGRAM_DIR:-}" ] && [ -f "$repo/build/CMakeCache.txt" ]; then
  # The templates with the current engine and pages.
  cmake --build "$repo/build" --target kalvio_runtime_files >/dev/null
fi
exec node "$here/make-previews.mjs"

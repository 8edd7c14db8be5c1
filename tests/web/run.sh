#!/bin/sh
# Browser tests of the template library and the shares pages, in Debian's Chromium.
# Needs the Debian packages chromium, nodejs, npm and ffmpeg; installs the npm
# packages of web/ (npm ci) when they are missing. Exits non-zero on any failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web="$repo/web"

missing=""
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
command -v ffmpeg >/dev/null 2>&1 || missing="$missing ffmpeg"
[ -x "${KALVIO_CHROMIUM:-/usr/bin/chromium}" ] || missing="$missing chromium"
if [ -n "$missing" ]; then
  echo "template browser tests: FAILED, missing Debian packages:$missing" >&2
  exit 1
fi

if [ ! -d "$web/node_modules/playwright-core" ] || [ ! -d "$web/node_modules/@ruffle-rs/ruffle" ]; then
  echo "installing npm packages in web/ (npm ci)"
  (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi

# The template copies of the shared page files must match their source.
node "$web/build-templates.mjs" --check

cd "$here"
status=0
node --test --test-concurrency=1 templates.test.mjs pages.test.mjs || status=$?
if [ "$status" -eq 0 ]; then
  echo "template browser tests: PASSED (screenshots in $here/out)"
else
  echo "template browser tests: FAILED (screenshots in $here/out)" >&2
fi
exit "$status"

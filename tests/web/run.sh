#!/bin/sh
# Browser tests of the template library and the shares pages, in Debian's Chromium; the viewer's
# parts (captions, chapters, search, links, speed, keyboard, axe-core) also in Firefox ESR.
# Usage: tests/web/run.sh [PROGRAM_DIR]   (default: build/bin; the build lays the
# templates out there with the page engine and the Flash player copied in).
# Needs what scripts/install-deps.sh installs: the Debian packages chromium, nodejs,
# firefox-esr, npm and ffmpeg, and the npm packages of web/ (npm ci). Exits non-zero on any failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web="$repo/web"
KALVIO_PROGRAM_DIR=$(cd "${1:-$repo/build/bin}" && pwd)
export KALVIO_PROGRAM_DIR

fail() {
  echo "template browser tests: FAILED, $*" >&2
  exit 1
}

missing=""
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v ffmpeg >/dev/null 2>&1 || missing="$missing ffmpeg"
[ -x "${KALVIO_CHROMIUM:-/usr/bin/chromium}" ] || missing="$missing chromium"
[ -x "${KALVIO_FIREFOX:-/usr/bin/firefox-esr}" ] || missing="$missing firefox-esr"
[ -z "$missing" ] || fail "missing Debian packages:$missing (run scripts/install-deps.sh)"
for p in playwright-core puppeteer-core axe-core @ruffle-rs/ruffle; do
  [ -f "$web/node_modules/$p/package.json" ] || fail "the npm package $p is not installed in web/ (run scripts/install-deps.sh)"
done

# Each template's page must match the skeleton it is written from.
node "$web/build-templates.mjs" --check

cd "$here"
status=0
node --test --test-concurrency=1 templates.test.mjs pages.test.mjs viewer.test.mjs || status=$?
if [ "$status" -eq 0 ]; then
  echo "template browser tests: PASSED (screenshots in $here/out)"
else
  echo "template browser tests: FAILED (screenshots in $here/out)" >&2
fi
exit "$status"

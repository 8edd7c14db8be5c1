#!/usr/bin/env bash
# Configures and builds Kalvio into build/ (or $KALVIO_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALVIO_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The Flash player the templates use comes from npm; it is copied into each template folder.
if command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  if [ ! -f "$root/web/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
    (cd "$root/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) \
      || echo "warning: npm packages of web/ not installed; Flash items will show a link" >&2
  fi
  if [ -f "$root/web/node_modules/@ruffle-rs/ruffle/ruffle.js" ] && [ ! -f "$root/TemplateLib/default/ruffle/ruffle.js" ]; then
    node "$root/web/build-templates.mjs" --ruffle >/dev/null
  fi
fi
# The deck tests write PowerPoint-style decks with pptxgenjs (installed here, never at test time).
if command -v npm >/dev/null 2>&1 && [ ! -f "$root/tests/resources/deckgen/node_modules/pptxgenjs/package.json" ]; then
  (cd "$root/tests/resources/deckgen" && npm ci --no-audit --no-fund --loglevel=error) \
    || echo "warning: npm packages of tests/resources/deckgen not installed; the deck tests will fail" >&2
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

#!/bin/sh
# Regenerates TemplateLib/*/preview.jpg by rendering each template in Chromium.
set -e
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../../web"
[ -d "$web/node_modules/playwright-core" ] || (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
node "$web/build-templates.mjs"
exec node "$here/make-previews.mjs"

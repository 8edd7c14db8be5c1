#!/usr/bin/env bash
# Takes the pictures of the README: runs the end-to-end test of one presentation (deck, video,
# synchronization, template, preview, publication, save and reopen) on an X11 display under Xvfb,
# with its pictures kept in docs/images. What the README shows is what that run did.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
out="$root/docs/images"
mkdir -p "$out"
export QTWEBENGINE_DISABLE_SANDBOX=1 LC_NUMERIC=C QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
KALVIO_DOCS_SHOTS="$out" KALVIO_TEST_QPA=xcb \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/tests/test_integration" \
  --gtest_filter='PresentationRoad.*'
echo "pictures written to $out"

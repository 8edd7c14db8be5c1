#!/usr/bin/env bash
# Installs what is missing, builds Kalvio and runs every test: the whole suite, then the core
# library's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
stage() { echo "== $1 (at $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s)"; }

stage "Installing what is missing"
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 LC_NUMERIC=C
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
jobs="$(nproc)"

stage "Build"
"$root/scripts/build.sh"
stage "Tests"
status=0
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600 || status=1

stage "Core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1, as the sanitizers advise: good stack traces, and a third less compile time than -O2.
KALVIO_BUILD_DIR="$root/build-asan" "$root/scripts/build.sh" -DKALVIO_CORE_ONLY=ON -DKALVIO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 600 || status=1

stage "Done: $([ "$status" -eq 0 ] && echo passed || echo FAILED)"
exit $status

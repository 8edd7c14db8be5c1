#!/usr/bin/env bash
# Installs what is missing, builds Kalvio and runs every test: the whole suite, then the core
# library's tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Prints how long each
# stage took at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
stage_names=()
stage_starts=()
stage() {
  stage_names+=("$1")
  stage_starts+=("$SECONDS")
  echo "== $1 (at $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s)"
}
summary() {
  local i next
  echo "== Stage times"
  for i in "${!stage_names[@]}"; do
    next=$SECONDS
    [ $((i + 1)) -lt ${#stage_starts[@]} ] && next=${stage_starts[$((i + 1))]}
    printf '   %-72s %3d min %2d s\n' "${stage_names[$i]}" $(( (next - stage_starts[i]) / 60 )) $(( (next - stage_starts[i]) % 60 ))
  done
  printf '   %-72s %3d min %2d s\n' "Total" $(( (SECONDS - start) / 60 )) $(( (SECONDS - start) % 60 ))
}

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 LC_NUMERIC=C
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
jobs="$(nproc)"
# Line tables are enough for backtraces and sanitizer reports, and compile and link a quarter faster
# than full debugging information.
flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

stage "Installing what the build needs"
"$root/scripts/install-deps.sh" build

# What only running and testing need (LibreOffice, Chromium, servers, npm packages) installs beside
# the build, which needs none of it.
run_log="$(mktemp)"
ctest_log="$(mktemp)"
trap 'rm -f "$run_log" "$ctest_log"' EXIT
"$root/scripts/install-deps.sh" run >"$run_log" 2>&1 &
run_install=$!

stage "Build (installing the rest beside it)"
build_status=0
"$root/scripts/build.sh" "${flags[@]}" || build_status=$?
install_status=0
wait "$run_install" || install_status=$?
cat "$run_log"
[ "$build_status" -eq 0 ] || { stage "Done: FAILED (build)"; summary; exit 1; }
[ "$install_status" -eq 0 ] || { stage "Done: FAILED (installing what the tests need)"; summary; exit 1; }
# The templates beside the executable get the Flash player the npm install has just brought.
cmake --build "$root/build" --target kalvio_runtime_files >/dev/null

stage "Tests"
status=0
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600 | tee -a "$ctest_log" || status=1

stage "Core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1, as the sanitizers advise: good stack traces, and a third less compile time than -O2.
KALVIO_BUILD_DIR="$root/build-asan" "$root/scripts/build.sh" -DKALVIO_CORE_ONLY=ON -DKALVIO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 600 | tee -a "$ctest_log" || status=1

stage "Done: $([ "$status" -eq 0 ] && echo passed || echo FAILED)"
summary
# Both runs in one closing line: "N tests failed out of M" from each.
counts=$(sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$ctest_log" \
  | awk '{f += $1; t += $2} END {printf "%d passed, %d failed", t - f, f}')
echo "Tests: $counts"
exit $status

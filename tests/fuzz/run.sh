#!/usr/bin/env bash
# Builds the project-reader fuzz targets with clang (libFuzzer + AddressSanitizer) and runs each
# for a while. Usage: tests/fuzz/run.sh [SECONDS_PER_TARGET]   (default 300)
# Crashing inputs are written to build-fuzz/artifacts/; add them to tests/fuzz/corpus/<xml|binary>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-300}"
build="$root/build-fuzz"
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKALVIO_CORE_ONLY=ON -DKALVIO_BUILD_TESTS=OFF -DKALVIO_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build" -j 2 --target fuzz_xml_project fuzz_binary_project
mkdir -p "$build/artifacts"
status=0
for target in xml binary; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  echo "== fuzz_${target}_project for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 QT_QPA_PLATFORM=offscreen \
    "$build/tests/fuzz/fuzz_${target}_project" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=10 -max_len=65536 -artifact_prefix="$build/artifacts/${target}-" -print_final_stats=1 || status=1
done
exit $status

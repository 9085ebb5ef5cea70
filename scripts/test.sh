#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and short fuzz runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh --test

jobs="$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export CTEST_OUTPUT_ON_FAILURE=1

configure() {  # dir, extra cmake args...
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  fi
}
mkdir -p build
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DQUORVELLE_SANITIZE=ON -DQUORVELLE_BENCH=OFF

echo "== build (release)"
cmake --build build/release -j "$jobs"
echo "== build (sanitizers)"
cmake --build build/asan -j "$jobs"

echo "== tests (release)"
ctest --test-dir build/release -j "$jobs" --timeout 600
echo "== tests (sanitizers)"
ctest --test-dir build/asan -j "$jobs" --timeout 900

if [ -x fuzz/run.sh ] || [ -f fuzz/run.sh ]; then
  echo "== fuzz (short runs)"
  bash fuzz/run.sh "${FUZZ_SECONDS:-30}"
fi
echo "== all tests passed"

#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and short fuzz runs.
# Sized for CI's two cores: see "How long the test command takes" in bench/README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh --test

jobs="$(nproc)"
# Many tests spend part of their time waiting on the game binary they start, on files or on
# the X server: one test more than there are cores keeps the cores busy.
test_jobs=$(( jobs + 1 ))
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export CTEST_OUTPUT_ON_FAILURE=1

phase_start=$SECONDS
phase() {  # name: ends the phase before, starts this one
  if [ -n "${phase_name:-}" ]; then echo "== $phase_name: $(( SECONDS - phase_start )) s"; fi
  phase_name="$1"; phase_start=$SECONDS
  if [ -n "$phase_name" ]; then echo "== $phase_name"; fi
}

configure() {  # dir, extra cmake args...
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  fi
}
# The test trees compile in batches (a unity build: the headers and the templates they
# instantiate are compiled once per batch rather than once per file) with line tables only
# for debug information, which is what the sanitizers' reports and a backtrace need.
# They apply when a tree is first configured here; a tree configured before keeps its flags.
common=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
phase "configure"
mkdir -p build
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The sanitizers check the same at -O1 as at -O0: the game's libraries, where the tests spend
# their time, are optimised so that the tests run about twice as fast; the tests and the
# program's own files stay at -O0, which compiles in half the time.
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DQUORVELLE_SANITIZE=ON -DQUORVELLE_BENCH=OFF "${common[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DQUORVELLE_LIBRARY_FLAGS=-O1

phase "build (release)"
cmake --build build/release -j "$jobs"
phase "build (sanitizers)"
cmake --build build/asan -j "$jobs"

phase "tests (release)"
ctest --test-dir build/release -j "$test_jobs" --timeout 600
phase "tests (sanitizers)"
# The sanitizers need no thirty autopilot runs to see a fault of memory or arithmetic: nine
# play every skill both plain and sturdy, with and without the boxes and both card policies.
# The release tree plays all thirty.
QUORVELLE_SOAK_RUNS="${QUORVELLE_SOAK_RUNS:-9}" ctest --test-dir build/asan -j "$test_jobs" --timeout 900

if [ -x fuzz/run.sh ] || [ -f fuzz/run.sh ]; then
  phase "fuzz (short runs)"
  # Every target at once: each fuzzes for its seconds, the cores shared between them.
  FUZZ_JOBS="${FUZZ_JOBS:-8}" bash fuzz/run.sh "${FUZZ_SECONDS:-30}"
fi
phase ""
echo "== all tests passed in $(( SECONDS / 60 )) min $(( SECONDS % 60 )) s"

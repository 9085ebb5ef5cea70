#!/usr/bin/env bash
# Builds every fuzz target with clang 14 in build-fuzz/ and runs each on its corpus.
#
#   fuzz/run.sh [seconds] [name...]     default: 30 seconds, every target
#
# A target is fuzz/<name>_fuzz.cpp with its seeds in fuzz/corpus/<name>/, the other
# sources it needs in fuzz/<name>.sources and, if useful, tokens in fuzz/<name>.dict.
# Adding those files is all it takes: targets are found by name.
# 0 seconds replays the corpus once without fuzzing.
# A crash, leak, timeout or out-of-memory fails the run (exit 1); the input that caused
# it is copied to tests/data/fuzz-regressions/<name>/, which the normal tests replay.
# New inputs the fuzzer finds stay in build-fuzz/corpus/<name>/, never in the repository.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds="${1:-30}"
if [ $# -gt 0 ]; then shift; fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh [seconds] [name...]" >&2
  exit 2
fi

cxx="${FUZZ_CXX:-clang++-14}"
if ! command -v "$cxx" > /dev/null; then
  echo "fuzz: $cxx not found (scripts/deps.sh installs clang-14 and libclang-rt-14-dev)" >&2
  exit 1
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for main in fuzz/*_fuzz.cpp; do
    [ -e "$main" ] || continue
    base="$(basename "$main" .cpp)"
    names+=("${base%_fuzz}")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets in fuzz/"
  exit 0
fi

build="$root/build-fuzz"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  if ! cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" > "$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
  fi
fi
targets=()
for name in "${names[@]}"; do
  if [ ! -f "fuzz/${name}_fuzz.cpp" ]; then
    echo "fuzz: no fuzz/${name}_fuzz.cpp" >&2
    exit 2
  fi
  targets+=("${name}_fuzz")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Leaks and undefined behaviour count as crashes; abort so libFuzzer keeps the input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1"

# The targets fuzz side by side, as many at a time as there are cores (FUZZ_JOBS to change
# that): each still gets its full seconds, and the phase takes the time of the slowest batch.
fuzz_jobs="${FUZZ_JOBS:-$(nproc)}"
if ! [[ "$fuzz_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: FUZZ_JOBS must be a positive number, not '$fuzz_jobs'" >&2
  exit 2
fi

run_one() {  # name: fuzzes it, leaves its exit status in $build/$name.status
  local name="$1"
  local seeds="fuzz/corpus/$name" work="$build/corpus/$name" artifacts="$build/artifacts/$name"
  local log="$build/$name.log"
  local args=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ "$seconds" -eq 0 ]; then
    args+=(-runs=0)
  else
    args+=(-max_total_time="$seconds")
  fi
  if [ -f "fuzz/$name.dict" ]; then args+=(-dict="fuzz/$name.dict"); fi
  local status=0
  "$build/${name}_fuzz" "${args[@]}" "$work" "$seeds" > "$log" 2>&1 || status=$?
  echo "$status" > "$build/$name.status"
}

failed=0
started=()
running=0
for name in "${names[@]}"; do
  seeds="fuzz/corpus/$name"
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  rm -f "$build/artifacts/$name"/* "$build/$name.status"
  if [ ! -d "$seeds" ]; then
    echo "fuzz $name: no seed corpus in $seeds" >&2
    failed=1
    continue
  fi
  if [ "$running" -ge "$fuzz_jobs" ]; then
    wait -n || true
    running=$(( running - 1 ))
  fi
  run_one "$name" &
  running=$(( running + 1 ))
  started+=("$name")
done
wait

for name in "${started[@]}"; do
  artifacts="$build/artifacts/$name"
  log="$build/$name.log"
  status="$(cat "$build/$name.status" 2>/dev/null || echo "?")"
  found=("$artifacts"/*)
  if [ "$status" = 0 ] && [ ! -e "${found[0]}" ]; then
    runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    echo "fuzz $name: ${runs:-?} runs, no crash"
    continue
  fi
  failed=1
  echo "fuzz $name: FAILED (exit $status); log: $log" >&2
  tail -n 40 "$log" >&2
  if [ -e "${found[0]}" ]; then
    keep="tests/data/fuzz-regressions/$name"
    mkdir -p "$keep"
    cp "${found[@]}" "$keep/"
    echo "fuzz $name: failing input kept in $keep/:" >&2
    for f in "${found[@]}"; do echo "  $(basename "$f")" >&2; done
  fi
done
exit $failed

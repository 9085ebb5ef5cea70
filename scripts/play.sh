#!/usr/bin/env bash
# Builds the game and plays it in a window. With no display it plays one headless
# autopilot run instead and writes a report and a screenshot, so the game shows it works.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
if [ ! -f build/release/build.ninja ]; then
  mkdir -p build
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build/release.configure.log 2>&1 \
    || { cat build/release.configure.log; exit 1; }
fi
cmake --build build/release -j "$(nproc)" --target quorvelle
game=build/release/src/app/quorvelle
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The flags given (./scripts/play.sh --seed 3) still count; the run's own defaults fill in
  # only what they leave out.
  has() {
    local want="$1"; shift
    local a
    for a in "$@"; do
      if [ "$a" = "$want" ] || [ "${a%%=*}" = "$want" ]; then return 0; fi
    done
    return 1
  }
  extra=()
  has --headless "$@" || extra+=(--headless)
  has --autopilot "$@" || extra+=(--autopilot)
  has --max-seconds "$@" || extra+=(--max-seconds 600)
  report=build/last-run.json
  shot=build/last-run.png
  if has --report "$@"; then report=""; else extra+=(--report "$report"); fi
  if has --screenshot "$@"; then shot=""; else extra+=(--screenshot "$shot"); fi
  echo "No display found: playing one headless autopilot run instead."
  "$game" "${extra[@]}" "$@" || exit $?
  [ -n "$report" ] && echo "Report: $report"
  [ -n "$shot" ] && echo "Screenshot: $shot"
  exit 0
fi
exec "$game" "$@"

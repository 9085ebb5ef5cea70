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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display found: playing one headless autopilot run instead."
  "$game" --headless --autopilot --max-seconds 600 --report build/last-run.json --screenshot build/last-run.png
  echo "Report: build/last-run.json  Screenshot: build/last-run.png"
  exit 0
fi
exec "$game" "$@"

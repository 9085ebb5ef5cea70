#!/usr/bin/env bash
# One recorded session watched in a window, the same game in every build: the replay's inputs
# on fixed 1/60 s frames, paced by the clock, drawn and presented as a played session is. Two
# builds compared with the same replay are compared like with like, which sessions played in
# real time (session.sh) are not.
#
# Prints CPU % of one core, peak memory, and the frame work p50 / p99 / max with the frames
# above 8 ms of wall-clock work and of main-thread CPU (QUORVELLE_FRAME_LOG). Frame 0 is left
# out of the figures: a replay's first step also makes the first frame's texts and sizes, which
# a played session does before its first logged frame. Without a DISPLAY it starts Xvfb.
#
#   bench/replay_window.sh BUILD_DIR REPLAY    # watch REPLAY
#   bench/replay_window.sh BUILD_DIR           # record one first (seed 7, two autopilot runs)
set -euo pipefail
build="${1:?usage: bench/replay_window.sh BUILD_DIR [REPLAY]}"
game="$build/src/app/quorvelle"
. "$(dirname "$0")/window_env.sh" 97
replay="${2:-}"
if [ -z "$replay" ]; then
  replay="$scratch/session.qrep"
  "$game" --headless --autopilot --runs 2 --seed 7 --max-seconds 600 --save-dir "$scratch/record" \
    --record "$replay" >/dev/null 2>&1
fi
# Two seconds first, so the sound cache is written, as session.sh does.
"$game" --save-dir "$scratch/warm" --max-seconds 2 >/dev/null 2>&1 || true
QUORVELLE_FRAME_LOG="$scratch/frames" /usr/bin/time -f "%U %S %e %M" -o "$scratch/time" \
  "$game" --save-dir "$scratch/save" --replay "$replay" >/dev/null 2>&1
python3 - "$scratch/time" "$scratch/frames" <<'PY'
import sys
u, s, e, rss = open(sys.argv[1]).read().split()[:4]
rows = [l.split() for l in open(sys.argv[2]).read().splitlines()[2:]]
ms = sorted(float(r[0]) for r in rows)
cpu = sorted(float(r[2]) for r in rows)
pick = lambda p: ms[min(len(ms) - 1, int(p * (len(ms) - 1) + 0.5))]
print(f"replay   cpu {100 * (float(u) + float(s)) / float(e):5.1f} % of a core, peak {int(rss) / 1024:5.1f} MiB, "
      f"{len(ms) + 1} frames, work p50 {pick(0.5):.2f} ms, p99 {pick(0.99):.2f} ms, max {ms[-1]:.1f} ms, "
      f"{sum(m > 8 for m in ms)} above 8 ms; cpu p50 {cpu[len(cpu) // 2]:.2f} ms, max {cpu[-1]:.1f} ms, "
      f"{sum(m > 8 for m in cpu)} above 8 ms")
PY

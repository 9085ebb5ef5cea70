#!/usr/bin/env bash
# A windowed session as a player meets it: the autopilot plays in the window for SECONDS
# (runs, deaths with their zoom, results, restarts), then the title left alone for as long.
# Prints CPU % of one core, peak memory, and the frame work p50 / p99 / max with the frames
# above 8 ms (QUORVELLE_FRAME_LOG: events, the world's frame, drawing and present, not the
# wait for the next frame; then the main thread's CPU time per frame, which a loaded machine
# does not inflate), and the work of the start's first five frames. Without a DISPLAY it
# starts Xvfb.
#
#   bench/session.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:?usage: bench/session.sh BUILD_DIR [SECONDS]}"
seconds="${2:-60}"
game="$build/src/app/quorvelle"
. "$(dirname "$0")/window_env.sh" 98
# Two seconds first, so the sound cache is written (a first start renders the sound on a
# worker, which a start-up cut short at its first present would not let finish).
"$game" --save-dir "$scratch/save" --max-seconds 2 >/dev/null 2>&1 || true

for mode in playing idle; do
  args=(--save-dir "$scratch/save" --max-seconds "$seconds")
  [ "$mode" = playing ] && args+=(--autopilot)
  QUORVELLE_FRAME_LOG="$scratch/frames-$mode" /usr/bin/time -f "%U %S %e %M" -o "$scratch/time-$mode" \
    "$game" "${args[@]}" >/dev/null 2>&1
  python3 - "$mode" "$scratch/time-$mode" "$scratch/frames-$mode" <<'PY'
import sys
mode, timing, frames = sys.argv[1:4]
u, s, e, rss = open(timing).read().split()[:4]
rows = [l.split() for l in open(frames).read().splitlines()[1:]]
ms = sorted(float(r[0]) for r in rows)
cpu = sorted(float(r[2]) for r in rows)
pick = lambda p: ms[min(len(ms) - 1, int(p * (len(ms) - 1) + 0.5))]
drawn = sum(int(r[1]) for r in rows)
print(f"{mode:8s} cpu {100 * (float(u) + float(s)) / float(e):5.1f} % of a core, peak {int(rss) / 1024:5.1f} MiB, "
      f"{len(ms)} frames ({drawn} drawn), work p50 {pick(0.5):.2f} ms, p99 {pick(0.99):.2f} ms, "
      f"max {ms[-1]:.1f} ms, {sum(m > 8 for m in ms)} above 8 ms; "
      f"cpu p50 {cpu[len(cpu) // 2]:.2f} ms, max {cpu[-1]:.1f} ms, {sum(m > 8 for m in cpu)} above 8 ms")
# Where the memory peak falls: the most resident after a frame, and in each scene built (1 the
# first run's, 2 the menu and run after the first result, ...), as the frame log samples it.
if rows and len(rows[0]) >= 6:
    top = max(range(len(rows)), key=lambda i: float(rows[i][4]))
    phases = {}
    for r in rows:
        phases[r[5]] = max(phases.get(r[5], 0.0), float(r[4]))
    print(f"{'':8s} most resident after a frame {float(rows[top][4]):.1f} MiB at frame {top} (~{top / 60:.0f} s), "
          f"scene {rows[top][5]}; by scene: " + ", ".join(f"{k}: {v:.1f}" for k, v in sorted(phases.items(), key=lambda kv: int(kv[0]))))
first = [float(r[0]) for r in rows[:5]]
print(f"{'':8s} first frames of the start: " + " ".join(f"{m:.1f}" for m in first) + " ms of work")
PY
done

#!/usr/bin/env bash
# Exec to the first presented frame: the game (QUORVELLE_EXIT_AT_FIRST_PRESENT=1, which ends
# the process right after its first present) against a bare SDL window and renderer
# (bare_window_bench), in turns, round after round, so both see the same machine.
#
#   bench/startup.sh BUILD_DIR [ROUNDS]
#
# The game runs with the dummy audio driver (so its sound is loaded, as on a machine with a
# sound card), a scratch save folder and a scratch cache: "warm" keeps the sound cache from
# the round before, "cold" starts each run without one. Without a DISPLAY it starts Xvfb.
set -euo pipefail
build="${1:?usage: bench/startup.sh BUILD_DIR [ROUNDS]}"
rounds="${2:-15}"
game="$build/src/app/quorvelle"
bare="$build/bench/bare_window_bench"
. "$(dirname "$0")/window_env.sh" 97

ms() {  # command... -> wall milliseconds
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
game_run() { QUORVELLE_EXIT_AT_FIRST_PRESENT=1 "$game" --save-dir "$scratch/save"; }

ms game_run >/dev/null  # warm-up: page cache, font cache, the sound cache
: > "$scratch/times"
for ((i = 0; i < rounds; i++)); do
  b=$(ms "$bare"); s=$(ms "$bare" --software); w=$(ms game_run)
  rm -rf "$scratch/cache"; c=$(ms game_run)
  echo "$b $s $w $c" >> "$scratch/times"
done
python3 - "$scratch/times" <<'PY'
import statistics, sys
rows = [list(map(int, l.split())) for l in open(sys.argv[1])]
cols = list(zip(*rows))
names = ["bare window + default renderer", "bare window + software renderer", "game, warm sound cache", "game, no sound cache"]
med = [statistics.median(c) for c in cols]
print(f"{len(rows)} rounds, exec to first present (ms): median [min, max]")
for n, c, m in zip(names, cols, med):
    print(f"  {n:34s} {m:6.0f}  [{min(c)}, {max(c)}]")
for k, n in ((2, "warm"), (3, "cold")):
    for j, b in ((0, "default"), (1, "software")):
        r = statistics.median(row[k] / row[j] for row in rows)
        print(f"  game {n} / bare {b}: {r:.2f}x (median of the per-round ratios)")
PY

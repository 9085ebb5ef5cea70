#!/usr/bin/env bash
# Figures of the designer's tools, as Markdown: balance-report runs per second on 1, 2 and
# every core (median of REPEAT interleaved rounds), replay bytes per minute of play, and a
# 10-minute recorded session replayed to the same report.
#
#   bench/pilot_figures.sh [build/release] [RUNS=300] [REPEAT=3]
set -euo pipefail
build="${1:-build/release}"
runs="${2:-300}"
repeat="${3:-3}"
game="$build/src/app/quorvelle"
all="$(nproc)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

rate() {  # workers -> runs per second of the runs phase
  "$game" --simulate "$runs" --seed 1 --sessions 1 --workers "$1" --out "$tmp/r$1" |
    sed -n 's/.*(\([0-9.]*\) runs\/s).*/\1/p'
}
declare -A rates
for ((i = 0; i < repeat; i++)); do
  for w in 1 2 "$all"; do rates[$w]+="$(rate "$w") "; done
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
one="$(echo "${rates[1]}" | median)"
echo "| workers | runs per second (median of $repeat) | per worker | of linear |"
echo "|---|---|---|---|"
for w in 1 2 "$all"; do
  m="$(echo "${rates[$w]}" | median)"
  awk -v w="$w" -v m="$m" -v one="$one" 'BEGIN {printf "| %d | %.1f | %.1f | %.0f %% |\n", w, m, m / w, 100 * m / (w * one)}'
done
echo

echo "| session | frames | minutes | replay bytes | bytes per minute |"
echo "|---|---|---|---|---|"
for seed in 1 2 3 4 5; do
  rm -rf "$tmp/s"
  "$game" --headless --autopilot --seed "$seed" --runs 3 --save-dir "$tmp/s" --record "$tmp/$seed.qvr" \
    --report "$tmp/$seed.json" > /dev/null 2>&1
  python3 - "$tmp/$seed.json" "$tmp/$seed.qvr" "$seed" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1])); size = os.path.getsize(sys.argv[2]); minutes = r["frames"] / 3600
print(f"| seed {sys.argv[3]}, 3 runs | {r['frames']} | {minutes:.2f} | {size} | {size / minutes:.0f} |")
PY
done
echo

# About ten minutes of play: runs in a row until the frames pass 36 000.
rm -rf "$tmp/s"
"$game" --headless --autopilot --seed 77 --runs 15 --save-dir "$tmp/s" --record "$tmp/ten.qvr" --report "$tmp/ten.json" > /dev/null 2>&1
"$game" --replay "$tmp/ten.qvr" --headless --report "$tmp/ten-again.json" > /dev/null 2>&1
python3 - "$tmp/ten.json" "$tmp/ten-again.json" "$tmp/ten.qvr" <<'PY'
import json, os, sys
def load(p):
    j = json.load(open(p)); j.pop("wall_seconds")
    for r in j["runs"]: r.pop("wall_seconds")
    return j
a, b = load(sys.argv[1]), load(sys.argv[2])
print(f"10-minute session: {a['frames']} frames ({a['frames'] / 3600:.1f} min), {a['run_count']} runs, "
      f"replay {os.path.getsize(sys.argv[3])} bytes; replayed report {'identical' if a == b else 'DIFFERS'}")
PY

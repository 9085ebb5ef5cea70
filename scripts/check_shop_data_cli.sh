#!/usr/bin/env bash
# The binary as a designer meets it: a hat table that puts one hat in two sets is refused by
# --check-data with one line per problem and status 2, and a headless run refuses to start
# on it without touching the save folder. Then the economy's check: three runs with --shop
# spend gold on levels that the saved record keeps; without it nothing is bought.
set -euo pipefail
bin="$1"; src="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
cp -r "$src/assets/data" "$tmp/data"
python3 - "$tmp/data/hats.json" <<'PY'
import json, sys
p = sys.argv[1]
t = json.load(open(p, encoding="utf-8"))
t["sets"][1]["hatNum"][0] = 0
json.dump(t, open(p, "w", encoding="utf-8"), ensure_ascii=False)
PY
set +e
out="$("$bin" --check-data --data-dir "$tmp/data" 2>&1)"; status=$?
run="$("$bin" --headless --autopilot --max-seconds 1 --data-dir "$tmp/data" --save-dir "$tmp/save" 2>&1)"; runStatus=$?
set -e
[ "$status" -eq 2 ] || { echo "check-data exited $status, want 2"; echo "$out"; exit 1; }
grep -qx 'hats.json: sets\[1\].hatNum\[0\]: hat 0 already stands in set 0' <<< "$out" || { echo "$out"; exit 1; }
grep -qx 'hats.json: sets: hat 3 stands in no set' <<< "$out" || { echo "$out"; exit 1; }
[ "$runStatus" -eq 2 ] || { echo "a run on a broken table exited $runStatus, want 2"; echo "$run"; exit 1; }
[ ! -e "$tmp/save/prefs.sqlite" ] || { echo "the refused run touched the save"; exit 1; }
"$bin" --check-data > /dev/null

levels() {  # save dir -> the sum of the stored upgrade levels
  "$bin" --dump-record --save-dir "$1" | python3 -c 'import json, sys; print(sum(json.load(sys.stdin)["upgradeLevel"]))'
}
"$bin" --headless --autopilot --runs 3 --shop --seed 2 --save-dir "$tmp/shop" > /dev/null 2>&1
"$bin" --headless --autopilot --runs 3 --seed 2 --save-dir "$tmp/noshop" > /dev/null 2>&1
[ "$(levels "$tmp/shop")" -gt 0 ] || { echo "--shop bought nothing in three runs"; exit 1; }
[ "$(levels "$tmp/noshop")" -eq 0 ] || { echo "levels were bought without --shop"; exit 1; }

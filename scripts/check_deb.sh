#!/usr/bin/env bash
# Builds the .deb and its -dbgsym .ddeb with cpack, as a packager would, and checks them with
# Debian's own lintian: any error or warning fails. Skips (exit 77) where lintian is missing.
set -euo pipefail
build="$1"
if ! command -v lintian > /dev/null; then
  echo "lintian is not installed (scripts/deps.sh --test installs it); the .deb is not checked"
  exit 77
fi
out="$(mktemp -d)"; trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$(ls "$out"/*.deb)"; ddeb="$(ls "$out"/*-dbgsym_*.ddeb)"

# lintian's tags go to standard output; it also says on standard error that it runs as root.
if ! tags="$(lintian --fail-on error,warning "$deb" "$ddeb" 2> "$out/lintian.err")" || [ -n "$tags" ]; then
  echo "$tags"; cat "$out/lintian.err"
  fail "lintian finds problems in $(basename "$deb") or $(basename "$ddeb")"
fi

# The debug symbols are those of the program that is shipped: same build id.
dpkg-deb --extract "$deb" "$out/root"
program="$(find "$out/root/usr" -type f -name quorvelle -perm -u+x)"
shipped_id="$(readelf -n "$program" | sed -n 's/.*Build ID: //p')"
[ -n "$shipped_id" ] && [ "$(dpkg-deb --field "$ddeb" Build-Ids)" = "$shipped_id" ] \
  || fail "the -dbgsym package holds the symbols of another build"
debug_files="$(dpkg-deb --contents "$ddeb")"
grep -q "usr/lib/debug/.build-id/${shipped_id:0:2}/${shipped_id:2}.debug" <<< "$debug_files" \
  || fail "the -dbgsym package lacks usr/lib/debug/.build-id/${shipped_id:0:2}/${shipped_id:2}.debug"
echo "package OK: $(basename "$deb") and $(basename "$ddeb") are lintian clean"

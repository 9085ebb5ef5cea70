#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a user finds it: the layout, the
# installed program running from there, its manual page against its --help, the desktop entry
# and the AppStream metainfo (with their validators where they are installed), and that the
# metainfo's releases and screenshots match the changelog and the README.
set -euo pipefail
build="$1"; src="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
fail() { echo "packaging: $*"; exit 1; }

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
bindir="$(cache QUORVELLE_INSTALL_BINDIR)"; bindir="${bindir:-games}"
version="$(cache CMAKE_PROJECT_VERSION)"

cmake --install "$build" --prefix "$prefix" > /dev/null
metainfo="$prefix/share/metainfo/io.github.quorvelle.Quorvelle.metainfo.xml"
for f in "$bindir/quorvelle" share/quorvelle/assets/data/run.json share/quorvelle/assets/sprites/maggot_body_0.svg \
         share/applications/io.github.quorvelle.Quorvelle.desktop \
         share/metainfo/io.github.quorvelle.Quorvelle.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.github.quorvelle.Quorvelle.svg \
         share/man/man6/quorvelle.6.gz share/doc/quorvelle/copyright share/doc/quorvelle/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "missing after install: $f"
done
program="$prefix/$bindir/quorvelle"

# The installed program finds its own assets, and plays from there without a display.
"$program" --check-data > /dev/null || fail "--check-data fails on the installed assets"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless --autopilot --seed 3 --max-seconds 2 \
  --save-dir "$prefix/save" --report "$prefix/run.json" > /dev/null || fail "a headless run fails when installed"
grep -q '"distance"' "$prefix/run.json" || fail "the installed program's run report has no distance"

# The manual page names every option that --help names, and only those: it is written from
# --help, so a difference means a stale page.
help_opts="$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
if command -v man > /dev/null; then
  page="$(MANWIDTH=200 MANPAGER=cat MAN_KEEP_FORMATTING= man --manpath="$prefix/share/man" 6 quorvelle 2> /dev/null)" \
    || fail "man quorvelle finds no page under $prefix/share/man"
else
  page="$(zcat "$prefix/share/man/man6/quorvelle.6.gz" | sed 's/\\-/-/g')"
fi
grep -q 'QUORVELLE(6)\|^\.TH QUORVELLE "6"' <<< "$page" || fail "the manual page is not quorvelle(6)"
page_opts="$(sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p;/^\.SH OPTIONS/,/^\.SH [^O]/p' <<< "$page" \
             | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[ "$help_opts" = "$page_opts" ] || fail "manual page options differ from --help:
$(diff <(echo "$help_opts") <(echo "$page_opts") || true)"

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.quorvelle.Quorvelle.desktop"
fi
if command -v appstreamcli > /dev/null; then
  # --strict fails on warnings and notes too, not only on errors.
  out="$(appstreamcli validate --strict --no-net "$metainfo" 2>&1)" || fail "AppStream metainfo:
$out"
fi

# One release entry per changelog version, with the date of that entry; the newest is this version.
changelog_releases="$(zcat "$prefix/share/doc/quorvelle/changelog.gz" | awk '
  /^[a-z0-9][a-z0-9.+-]* \(/ { v = $2; gsub(/[()]/, "", v) }
  /^ -- / { sub(/.*>  /, ""); cmd = "date -u -d \"" $0 "\" +%F"; cmd | getline d; close(cmd); print v, d }')"
metainfo_releases="$(grep -oE '<release version="[^"]+" date="[^"]+"' "$metainfo" \
                     | sed -E 's/<release version="([^"]+)" date="([^"]+)"/\1 \2/')"
[ "$changelog_releases" = "$metainfo_releases" ] || fail "metainfo releases differ from the changelog:
$(diff <(echo "$changelog_releases") <(echo "$metainfo_releases") || true)"
[ "$(head -n 1 <<< "$changelog_releases" | cut -d' ' -f1)" = "$version" ] \
  || fail "the changelog's newest entry is not version $version"

# The screenshots are the README's, by their paths in the repository.
readme_shots="$(grep -oE '\]\((docs/screenshots/[^)]+\.png)\)' "$src/README.md" | sed -E 's/^\]\(|\)$//g' | sort)"
metainfo_shots="$(grep -oE 'docs/screenshots/[^<]+\.png' "$metainfo" | sort)"
[ -n "$readme_shots" ] && [ "$readme_shots" = "$metainfo_shots" ] || fail "metainfo screenshots differ from the README's:
$(diff <(echo "$readme_shots") <(echo "$metainfo_shots") || true)"
for s in $metainfo_shots; do [ -f "$src/$s" ] || fail "no screenshot at $s"; done
echo "packaging OK"

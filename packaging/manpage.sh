#!/usr/bin/env bash
# Writes the manual page from the built program's own --help, so the options in the page are
# always the ones the program takes; quorvelle.h2m adds the sections --help has no room for.
# Usage: manpage.sh PROGRAM VERSION INCLUDE CHANGELOG OUT.6.gz
set -euo pipefail
program="$1" version="$2" include="$3" changelog="$4" out="$5"
# The page carries the date of the latest changelog entry, not the build's, so two builds of
# the same source give the same page.
stamp="$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)"
SOURCE_DATE_EPOCH="$(date -u -d "$stamp" +%s)"
export SOURCE_DATE_EPOCH
tmp="$out.tmp"
help2man --no-info --section=6 --manual="Games" --version-string="$version" \
  --include="$include" --output="$tmp.6" "$program"
gzip -9 -n -c "$tmp.6" > "$tmp"
rm -f "$tmp.6"
mv "$tmp" "$out"

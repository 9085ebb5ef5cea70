#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout, the desktop entry and the
# AppStream metainfo (with their validators where they are installed).
set -euo pipefail
build="$1"; src="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/quorvelle share/quorvelle/assets/data/run.json share/quorvelle/assets/sprites/maggot_body_0.svg \
         share/applications/io.github.quorvelle.Quorvelle.desktop \
         share/metainfo/io.github.quorvelle.Quorvelle.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.github.quorvelle.Quorvelle.svg; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The installed binary finds its own assets.
"$prefix/bin/quorvelle" --check-data > /dev/null
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.quorvelle.Quorvelle.desktop"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.quorvelle.Quorvelle.metainfo.xml" > /dev/null
fi
echo "packaging OK"

# Sourced by the windowed bench scripts: `. bench/window_env.sh DISPLAY_NUMBER`.
# Sets `scratch` (a folder removed on exit), starts Xvfb on :DISPLAY_NUMBER when there is no
# DISPLAY (stopped on exit), and points sound at the dummy driver and the game's cache and data
# folders into the scratch folder, so that no run reads what another left.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"; [ -n "${xvfb:-}" ] && kill "$xvfb"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb ":$1" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=":$1"
  sleep 1
fi
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"

#!/usr/bin/env bash
# Big-list benchmark (not a test): fill, sort and delete on the pool list at
# ROWS proxies, on a private virtual display and in a scratch KAVELIN_ROOT.
#
#   BUILD=build DISPLAY_NO=60 ROWS=50000 SELECTED=2700 bench/biglists.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD:-$here/../build}
BENCH=$BUILD/bin/kvdesk_biglists_bench
DISPLAY_NO=${DISPLAY_NO:-60}
ROWS=${ROWS:-50000}
SELECTED=${SELECTED:-2700}

[ -x "$BENCH" ] || { echo "no $BENCH (build the kvdesk_biglists_bench target)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing" >&2; exit 2; }

root=$(mktemp -d)
Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$root"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] && break; sleep 0.1; done

mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache"
env KAVELIN_ROOT="$root/kavelin" HOME="$root/home" XDG_CONFIG_HOME="$root/config" \
    XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" GSETTINGS_BACKEND=memory \
    KAVELIN_TOOLBAR_PORT=0 DISPLAY=":$DISPLAY_NO" "$BENCH" "$ROWS" "$SELECTED"

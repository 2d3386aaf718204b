#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a screenshot of a trainer's main window under a virtual X server.
# Usage: scripts/screenshot.sh PROGRAM OUTPUT.png [WINDOW-TITLE] [HOOK]
#   PROGRAM       path of a built program (nothing is built here)
#   OUTPUT.png    where the picture of the window goes
#   WINDOW-TITLE  part of the window title to wait for (default: the program's file name)
#   HOOK          optional command run once the window is up, before the picture is taken,
#                 with WINDOW (the X window id) and DISPLAY in its environment, e.g.
#                 'xdotool mousemove --window "$WINDOW" 120 80 click 1'
# Needs xvfb-run, xdotool and ImageMagick (scripts/deps.sh test images).
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,11p' "$0" >&2
    exit 2
fi
program=$(realpath "$1")
output=$(realpath -m "$2")
title=${3:-$(basename "$program")}
hook=${4:-}
[ -x "$program" ] || { echo "screenshot.sh: $program is not an executable" >&2; exit 1; }

if [ -z "${SCREENSHOT_INNER:-}" ]; then
    export SCREENSHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "$0" "$@"
fi

workdir=$(mktemp -d)
cleanup() {
    if [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; then
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

# The program runs in a scratch directory so its scratch WAV file lands there.
(cd "$workdir" && PULSE_SERVER=${PULSE_SERVER:-unix:/nonexistent/pulse} exec "$program") &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n1) || {
    echo "screenshot.sh: no window titled '$title' appeared" >&2
    exit 1
}
sleep 1 # let the window finish painting

if [ -n "$hook" ]; then
    WINDOW=$window bash -c "$hook"
    sleep 1
fi

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$workdir/screen.png"
convert "$workdir/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output (${WIDTH}x${HEIGHT})"

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The play chain with no sound server, its trace on and off: on, each decision is one line
# on standard error (the connection failing, the sound going to ALSA); off, only the line
# that says which output is used. Usage: sound_trace.sh E2E_PLAYER
set -u
player=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo 'pcm.!default { type null }' >"$dir/.asoundrc"
failed=0
for trace in 1 0; do
    (echo play; sleep 0.5) |
        HOME=$dir XDG_CONFIG_HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_SERVER="unix:$dir/none" \
        HOLDTONE_SOUND_TRACE=$trace "$player" "$dir/smb.wav" >/dev/null 2>"$dir/err"
    echo "HOLDTONE_SOUND_TRACE=$trace:"
    cat "$dir/err"
    traced=$(grep -c '^e2e_player: sound: [0-9.]* ms: ' "$dir/err")
    if [ "$trace" = 1 ]; then
        grep -q ' ms: connection failed$' "$dir/err" || { echo "  no line for the failed connection"; failed=1; }
        grep -q ' ms: no server: to ALSA$' "$dir/err" || { echo "  no line for the sound sent to ALSA"; failed=1; }
    else
        [ "$traced" = 0 ] || { echo "  trace lines with the trace off"; failed=1; }
        [ "$(wc -l <"$dir/err")" = 1 ] || { echo "  expected one line on standard error"; failed=1; }
    fi
done
exit $failed

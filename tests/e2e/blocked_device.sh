#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The play chain with no sound server and an ALSA default device whose open blocks (ALSA's
# file plugin on a FIFO nobody reads): the process still ends once its input does, rather
# than wait for the device. Usage: blocked_device.sh E2E_PLAYER
set -u
player=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/fifo"
cat >"$dir/.asoundrc" <<RC
pcm.!default { type file slave { pcm "null" } file "$dir/fifo" format "raw" }
RC
deadline=10 # s: a hang, not a speed figure
start=$(date +%s)
(echo play; sleep 0.5; echo play) |
    HOME=$dir XDG_CONFIG_HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_SERVER="unix:$dir/none" \
    timeout -s KILL $deadline "$player" "$dir/smb.wav" >/dev/null 2>"$dir/err"
status=$?
took=$(($(date +%s) - start))
cat "$dir/err"
echo "exit status $status after ${took} s"
[ "$status" = 0 ]

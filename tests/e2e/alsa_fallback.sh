#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The play chain with no sound server: the sound goes to ALSA's default device, here plug
# over ALSA's file plugin (no card needed), and comes out sample for sample as synthesised;
# standard error says once which output is used. Usage: alsa_fallback.sh E2E_PLAYER
set -u
player=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/.asoundrc" <<RC
pcm.!default { type plug slave.pcm "rec" }
pcm.rec { type file slave { pcm "null" } file "$dir/out.raw" format "raw" }
RC
# The second play comes once the first has played out and the device was let go.
(echo play; sleep 1; echo play; sleep 1) |
    HOME=$dir XDG_CONFIG_HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_SERVER="unix:$dir/none" \
    "$player" "$dir/smb.wav" >/dev/null 2>"$dir/err"
status=$?
cat "$dir/err"
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
[ "$(wc -l <"$dir/err")" = 1 ] || { echo "expected one line on standard error"; exit 1; }
grep -q "no sound server; playing through the ALSA default device" "$dir/err" ||
    { echo "the line does not say the output"; exit 1; }
python3 - "$dir/smb.wav" "$dir/out.raw" <<'PY'
import sys
sound = open(sys.argv[1], "rb").read()[44:].rstrip(b"\0")  # the tone of the file's E
heard = open(sys.argv[2], "rb").read()
count = heard.count(sound)
print(f"{len(heard) // 2} samples recorded, the E heard whole {count} times")
sys.exit(0 if count == 2 else 1)
PY

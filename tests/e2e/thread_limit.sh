#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The play chain where threads run short (a per-user process limit of 1 to 4): whether the
# player's own thread, libpulse's or the ALSA player's cannot start, it must go on silent or
# through what is left, say what became of the sound in one line, and end normally. The
# second play comes after the time the player gives libpulse's thread to start. Root ignores
# the limit, so root runs it as a user id of its own that no other process has: the limit
# counts every process of that user, and other tests run as nobody at the same time.
# Usage: thread_limit.sh E2E_PLAYER
set -u
player=$1
dir=$(mktemp -d)
chmod 777 "$dir"
as=""
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || exit 77
    while :; do
        uid=$(shuf -i 2000000000-2100000000 -n 1)
        ps -e -o uid= | grep -qx " *$uid" || break
    done
    as="setpriv --reuid=$uid --regid=$uid --clear-groups"
fi
failed=0
for limit in 1 2 3 4; do
    # shellcheck disable=SC2086 # as is a word list
    (echo play; sleep 3.5; echo play; echo stop) |
        HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_SERVER=unix:$dir/none ALSA_CONFIG_PATH=/dev/null \
        timeout 20 prlimit --nproc=$limit:$limit $as "$player" "$dir/smb.wav" >/dev/null 2>"$dir/err"
    status=$?
    lines=$(wc -l <"$dir/err")
    echo "limit $limit: exit $status, $lines line(s):"
    cat "$dir/err"
    [ "$status" = 0 ] || { echo "  exit status $status"; failed=1; }
    [ "$lines" = 1 ] || { echo "  expected one line on standard error"; failed=1; }
done
rm -rf "$dir"
exit $failed

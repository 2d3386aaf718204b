#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The play chain where no thread can be started (a per-user process limit of 1): it must go
# on silent, say so in one line, and end normally. Root ignores the limit, so root runs it as
# nobody. Usage: thread_limit.sh E2E_PLAYER
set -u
player=$1
dir=$(mktemp -d)
chmod 777 "$dir"
as=""
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || exit 77
    as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
# shellcheck disable=SC2086 # as is a word list
printf 'play\nplay\nstop\n' | prlimit --nproc=1:1 $as "$player" "$dir/smb.wav" >/dev/null 2>"$dir/err"
status=$?
cat "$dir/err"
lines=$(wc -l <"$dir/err")
rm -rf "$dir"
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
[ "$lines" = 1 ] || { echo "expected one line on standard error, got $lines"; exit 1; }

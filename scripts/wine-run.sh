#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine, finding its DLLs in the given directories: the Windows
# build's test runner (CMAKE_CROSSCOMPILING_EMULATOR in cmake/windows-x64.cmake).
# Usage: scripts/wine-run.sh DLL-DIR[:DLL-DIR...] PROGRAM.exe [ARGUMENT...]
# WINEPREFIX defaults to a prefix of the Windows build's own, so the user's ~/.wine is not
# touched; it is made on first use.
set -euo pipefail
dll_dirs=${1:?usage: wine-run.sh DLL-DIR[:DLL-DIR...] PROGRAM.exe [ARGUMENT...]}
shift
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/holdtone-ci/wine}
# Wine's own chatter would mix with the program's output; WINEDEBUG=err+all brings it back.
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompt when the prefix is made: nothing here uses .NET or HTML.
# No debugger on a crash either: it waits minutes for someone; the test fails at once instead.
# No Linux desktop entries in the host user's home for shortcuts a program makes.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winedbg.exe,winemenubuilder.exe=}
# Wine hides the host's QT_* variables from Windows programs (they are meant for the Linux
# Qt) and hands WINEQT_* over as QT_*: a test's QT_QPA_PLATFORM reaches the Windows Qt so.
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
# Wine looks for DLLs on WINEPATH, separated by ';', after the program's own directory.
WINEPATH=${dll_dirs//:/;}${WINEPATH:+;$WINEPATH}
export WINEPATH
# The prefix is ready once it is made and its Fonts folder holds the faces the windows fall
# back to on Debian (Windows' own are not there; the window tests measure text in them).
# Tests start in parallel: the first to come makes it, the others wait for it.
ready=$WINEPREFIX/holdtone-ready
make_prefix() {
    wine wineboot --init
    wineserver --wait
    local fonts=$WINEPREFIX/drive_c/windows/Fonts
    mkdir -p "$fonts"
    dpkg -L fonts-dejavu-core fonts-liberation2 fonts-inconsolata | grep -E '\.(ttf|otf)$' |
        xargs -r cp -t "$fonts"
    touch "$ready"
}
if [ ! -f "$ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$ready" ] || make_prefix >/dev/null 2>&1
    exec 9>&-
fi
# Wine's server and its services (winedevice.exe ...), when a program starts them, keep that
# program's output open until they exit, 3 s after the last program, and ctest waits for that
# after every test. So they are started once per server, with no output of the caller's: the
# server detached, staying 10 s after the last program so that a run of tests shares it, then
# the services by wineboot. A test that finds that server running starts neither: wineboot
# run before every test, its output silenced, failed 1 test start of 3087 (6 runs of ctest -j6)
# (status 1 within 8 ms, nothing said), while the test's own program ran fine after it.
server=$WINEPREFIX/holdtone-server # the process id of the server started here
# The server of this prefix runs in a directory named after the prefix's device and inode.
server_dir=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
server_runs() {
    local pid
    pid=$(cat "$server" 2>/dev/null) && [ -n "$pid" ] &&
        [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == */"$server_dir" ]]
}
if ! server_runs; then
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if ! server_runs; then
        # Neither may hold the lock: the server and the services outlive this script.
        setsid wineserver -f -p10 </dev/null >/dev/null 2>&1 9>&- &
        echo $! >"$server"
        booted=$WINEPREFIX/holdtone-wineboot.log
        if ! wine wineboot </dev/null >"$booted" 2>&1 9>&-; then
            echo "wine-run.sh: wineboot failed in $WINEPREFIX:" >&2
            cat "$booted" >&2
            exit 1
        fi
    fi
    exec 9>&-
fi
exec wine "$@"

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
# after every test. They are started here with no output of the caller's: the server detached,
# staying 10 s after the last program so that a run of tests shares it, and the services by
# wineboot. When they already run, both end at once (0.2 s).
setsid -f wineserver -p10 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
exec wine "$@"

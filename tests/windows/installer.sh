#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows installer as a user would meet it, under Wine in a fresh prefix of its
# own: a silent install puts the programs, their DLLs and plugins in the user's programs folder,
# a Start-menu entry for each and an entry in the list of apps; each installed program starts
# from there with nothing but the installed files (no WINEPATH) and shows its window (an X
# server of this script's, Qt's windows platform); the registered silent uninstall takes away
# everything the install put there.
# Usage: tests/windows/installer.sh INSTALLER.exe
set -euo pipefail
installer=$(realpath "${1:?usage: installer.sh INSTALLER.exe}")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Holdtone'
deadline_s=60 # for each wait: a fresh prefix's first program is slow to start

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# No Mono or Gecko prompt, no debugger waiting on a crash, and no Linux desktop entries for
# the Start-menu shortcuts (winemenubuilder writes them into the host user's home).
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winedbg.exe,winemenubuilder.exe='
unset WINEPATH

failures=0
check() { # check DESCRIPTION COMMAND...: runs the command, says whether it held
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
# wait_for SECONDS COMMAND...: true once the command is, false when the deadline passes first.
wait_for() {
    local end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.2
    done
}
absent() { [ ! -e "$1" ]; }
key_absent() { ! wine reg query "$uninstall_key" >/dev/null 2>&1; }

# An X server of this script's only: the programs' windows go nowhere else.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$tmp/display" || { echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
wine wineboot --init >/dev/null 2>&1

# Where Windows keeps the user's programs and Start menu, as Unix paths of this prefix with
# the drive's link resolved, as the programs' memory maps name their files.
windows_path() {
    realpath -m "$(winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null)"
}
instdir=$(windows_path LOCALAPPDATA)/Programs/Holdtone
menu=$(windows_path APPDATA)/Microsoft/Windows/Start\ Menu/Programs

check "the silent install ends well" wine "$installer" /S
for file in holdtone.exe backtone.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll qt.conf LICENSE.txt \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
    plugins/imageformats/qjpeg.dll; do
    check "$file installed" test -f "$instdir/$file"
done
for entry in Holdtone Backtone; do
    check "Start-menu entry $entry" test -f "$menu/$entry.lnk"
done
registered=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
check "the uninstaller registered" grep -q 'UninstallString.*uninstall\.exe' <<<"$registered"
check "the version registered" grep -q 'DisplayVersion' <<<"$registered"

for program in holdtone backtone; do
    wine "$instdir/$program.exe" >"$tmp/$program.log" 2>&1 &
    pid=$!
    # Until its window shows, or it has ended (a DLL missing ends it at once).
    wait_for "$deadline_s" sh -c "xdotool search --onlyvisible --name '$program' || ! kill -0 $pid" \
        >/dev/null 2>&1 || true
    check "$program starts and shows its window" \
        sh -c "xdotool search --onlyvisible --name '$program' >/dev/null 2>&1"
    check "$program runs the installed Qt" grep -qs "$instdir/Qt6Widgets.dll" "/proc/$pid/maps"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done

# As Settings' list of apps runs it: the registered command, which copies itself to the
# temporary folder and returns at once; the copy does the work.
quiet=$(sed -n 's/.*QuietUninstallString[[:space:]]*REG_SZ[[:space:]]*//p' <<<"$registered")
uninstaller=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$quiet")
check "the registered silent uninstall starts" wine "$uninstaller" /S
check "the install folder is taken away" wait_for "$deadline_s" absent "$instdir"
for entry in Holdtone Backtone; do
    check "Start-menu entry $entry taken away" absent "$menu/$entry.lnk"
done
check "the uninstall entry taken away" key_absent

if [ "$failures" -gt 0 ]; then
    echo "installer: $failures checks failed"
    for program in holdtone backtone; do
        [ -s "$tmp/$program.log" ] && { echo "--- $program's output:"; cat "$tmp/$program.log"; }
    done
    exit 1
fi
echo "installer: all checks passed"

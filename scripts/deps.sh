#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a step needs, only those missing.
# Usage: scripts/deps.sh build|test|fuzz|format|images|pipewire|root|windows ...
#        scripts/deps.sh clang-version   prints the clang version the fuzz step installs
# Debian 12 (bookworm) and 13 (trixie) are known; the names differ only in clang's version.
set -euo pipefail

codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
case "$codename" in
bookworm) clang=14 ;;
*) clang=19 ;; # trixie, and the newest we know for a release after it
esac
if [ "${1:-}" = clang-version ]; then
    echo "$clang"
    exit 0
fi

build_pkgs=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev libpulse-dev libasound2-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core fonts-inconsolata)
test_pkgs=(libgtest-dev xvfb xauth xdotool x11-utils libx11-dev
           pulseaudio pulseaudio-utils desktop-file-utils appstream python3
           lintian man-db groff-base dpkg-dev file
           at-spi2-core dbus-daemon dbus-bin python3-pyatspi gir1.2-atspi-2.0 libqt6dbus6
           # a dark desktop palette and a dark style to picture the windows under (tests/themes/)
           qt6ct adwaita-qt6)
# A real screen reader for the trainers (tests/a11y/orca_check.py), part of the tests.
orca_pkgs=(orca speech-dispatcher speech-dispatcher-espeak-ng openbox)
fuzz_pkgs=("clang-$clang" "libclang-rt-$clang-dev")
# The suite's sound checks against PipeWire: E2E_SOUND_SERVER=pipewire ./test.sh.
pipewire_pkgs=(pipewire pipewire-pulse wireplumber dbus-daemon libpipewire-0.3-dev)
format_pkgs=(clang-format git)
image_pkgs=(librsvg2-bin imagemagick)
# What .ci/debian-root needs on the host to make a fresh root of another release.
root_pkgs=(debootstrap debian-archive-keyring)
# The Windows x64 build and its tests (docs/windows.md): MinGW-w64's posix-threads compiler,
# the host Qt's tools and Ninja for the Qt cross-build (scripts/windows-qt.sh), dpkg-dev for
# apt-get source, GoogleTest's sources (scripts/windows-gtest.sh), Wine to run the tests and
# the installer (wine64 is the loader, wine the command), an X server for Qt's windows
# platform, NSIS, zip and xz for the packages (scripts/windows-package.sh), and the fonts
# scripts/wine-run.sh puts in its Wine prefix.
windows_pkgs=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              qt6-base-dev qt6-base-dev-tools dpkg-dev debian-archive-keyring libgtest-dev
              wine wine64 xvfb xauth nsis zip unzip xz-utils file
              fonts-dejavu-core fonts-liberation2 fonts-inconsolata)

want=()
for step in "$@"; do
    case "$step" in
    build) want+=("${build_pkgs[@]}") ;;
    test) want+=("${build_pkgs[@]}" "${test_pkgs[@]}" "${orca_pkgs[@]}") ;;
    fuzz) want+=("${build_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
    format) want+=("${format_pkgs[@]}") ;;
    images) want+=("${image_pkgs[@]}") ;;
    pipewire) want+=("${pipewire_pkgs[@]}") ;;
    root) want+=("${root_pkgs[@]}") ;;
    windows) want+=("${windows_pkgs[@]}") ;;
    *) echo "deps.sh: unknown step '$step'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Another install may be running on the same machine: wait up to 600 s for its lock.
wait_lock=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${wait_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${wait_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"

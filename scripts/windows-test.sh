#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows side of ./test.sh: the Windows x64 build cross-compiled with MinGW-w64 and
# tested under Wine. In order: the Debian packages it needs; Qt and GoogleTest for Windows
# (built once, then taken from the cache); the build in WINDOWS_BUILD_DIR (default
# build-windows); its unit suites under Wine (ctest); both trainers end to end under Wine
# (tests/e2e/wine_e2e.py, with the Linux build in BUILD_DIR, default build, for the files to
# compare with); the zip and the installer; the installer's silent install and uninstall.
# Each step prints its time, and the whole its total.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
start=$(date +%s)
step_start=$start
took() { # prints the time of the step that just ended
    local now
    now=$(date +%s)
    echo "windows-test: $1 took $(((now - step_start) / 60)) min $(((now - step_start) % 60)) s"
    step_start=$now
}

# The Windows Qt is built from the source of this machine's own Qt, whose tools make the code
# of both builds. Debian 12's Qt 6.4 builds for Windows with scripts/windows-qt.sh's options;
# Debian 13's Qt 6.8 does not yet: its Windows font database needs DirectWrite, which those
# options leave out (built with it, its style plugin and fonts differ, and a key under Debian
# 13's Wine was heard 1.3 s late). Such a machine says so and leaves the Windows checks out.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$qt_version" in
6.4.*) ;;
*)
    echo "windows-test: the Windows checks skipped: the Windows build is made from Qt 6.4" \
        "(Debian 12); this machine's Qt ${qt_version:-(none)} does not build for Windows yet"
    exit 0
    ;;
esac

# test: the end-to-end check's X server, sound server, recorder and xdotool.
scripts/deps.sh windows test
took "the packages"

# The last line of each is the installed prefix; the rest says whether it was built or reused.
qt=$(scripts/windows-qt.sh | tail -n1)
took "Qt for Windows ($(basename "$qt"))"
gtest=$(scripts/windows-gtest.sh | tail -n1)
took "GoogleTest for Windows ($(basename "$gtest"))"

. scripts/build.sh
windows=${WINDOWS_BUILD_DIR:-build-windows}
configure_and_build "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows-x64.cmake" \
    -DQT_WINDOWS_PREFIX="$qt" -DGTEST_WINDOWS_PREFIX="$gtest" -DHOLDTONE_TESTS=ON
took "the Windows build"

# The toolchain file has ctest start each test program through scripts/wine-run.sh, here in a
# Wine prefix of this build's own, so that no prefix made by an older wine-run.sh is taken up.
# Made (with the fonts the window tests measure text in) before ctest, whose test listing
# waits only 5 s for each program: Debian 13's CMake lists them when the tests run.
WINEPREFIX=$(realpath "$windows")/wine
export WINEPREFIX
scripts/wine-run.sh "$qt/bin" wineboot
# One test program at a time: with several starting under Wine at once, one start in some
# thousands ended at once with status 1 and nothing said (seen in 2 of 5 CI runs, at 6 and 8
# jobs), a fault inside Wine not found yet; one at a time takes about 9 min.
(cd "$windows" && ctest --output-on-failure -j1)
took "the unit suites under Wine"

# The Linux build's reader of scratch files and its writer of the same files, to compare with.
linux=${BUILD_DIR:-build}
configure_and_build "$linux" -DHOLDTONE_TESTS=ON -- e2e_wavdecode e2e_wavsynth
# Where Wine finds the DLLs the programs load, as the toolchain file gives them to ctest: Qt's,
# and the compiler's runtime (libgcc and libstdc++ beside libgcc, winpthreads in MinGW's lib).
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
WINEPATH="$qt/bin;$gcc_dir;/usr/x86_64-w64-mingw32/lib" python3 tests/e2e/wine_e2e.py \
    "$windows/holdtone.exe" "$windows/backtone.exe" \
    "$linux/tests/e2e/e2e_wavdecode" "$linux/tests/e2e/e2e_wavsynth"
took "both trainers end to end under Wine"

scripts/windows-package.sh "$windows" "$windows/packages"
took "the zip and the installer"
tests/windows/installer.sh "$windows"/packages/*-setup.exe
took "the installer's install and uninstall under Wine"

total=$(($(date +%s) - start))
echo "windows-test: passed in $((total / 60)) min $((total % 60)) s"

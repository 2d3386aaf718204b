#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds GoogleTest (and GoogleMock) for Windows x64 with Debian's MinGW-w64, from the
# sources Debian's libgtest-dev ships in /usr/src/googletest, so the Windows tests use the
# same GoogleTest as the Linux ones. Static libraries: a test program needs no DLL of them.
# Kept in the cache directory (scripts/windows-common.sh) under a key of the GoogleTest
# version, the compiler's version and the CMake options, and reused from there.
# Prints the installed prefix as its last line. JOBS sets the build's parallelism.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$here/windows-common.sh"

gtest_version=$(installed_version libgtest-dev)
src=/usr/src/googletest
if [ -z "$gtest_version" ] || [ ! -f "$src/CMakeLists.txt" ]; then
    echo "windows-gtest: libgtest-dev is not installed (scripts/deps.sh windows)" >&2
    exit 1
fi
compiler=$(mingw_version)
[ -n "$compiler" ] || { echo "windows-gtest: MinGW-w64 is not installed (scripts/deps.sh windows)" >&2; exit 1; }

cmake_flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "${mingw_cmake_args[@]}")
flags_hash=$(printf '%s\n' "${cmake_flags[@]}" | sha256sum | cut -c1-12)
key="gtest-${gtest_version}_mingw-${compiler}_${flags_hash}"
# Configured for the prefix it ends up in and installed under the run's stage (cached_build).
build_gtest() {
    local prefix=$1 work=$2
    {
        cmake -S "$src" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_flags[@]}" &&
            cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}" &&
            DESTDIR="$work/stage" cmake --install "$work/build"
    } >"$work/build.log" 2>&1 || {
        tail -n 40 "$work/build.log" >&2
        exit 1
    }
}
cached_build gtest-windows "$key" lib/cmake/GTest/GTestConfig.cmake build_gtest

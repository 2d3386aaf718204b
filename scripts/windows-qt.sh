#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Qt for Windows x64 with Debian's MinGW-w64: the qtbase of the Qt version this
# machine has (the host's moc, uic and rcc serve both builds, so the versions must match), from
# Debian's source package with Debian's patches. Only what the trainers and their tests use
# is built: Core, Gui, Widgets, Test, the windows, offscreen and minimal platforms, the
# windowsvista style and the gif, ico and jpeg image formats.
# The result is kept in the cache directory (scripts/windows-common.sh) under a key made of
# the Qt version, the compiler's version and the configure options, and reused from there.
# Prints the installed prefix as its last line. JOBS sets the build's parallelism.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$here/windows-common.sh"

qt_version=$(installed_version qt6-base-dev)
[ -n "$qt_version" ] || { echo "windows-qt: qt6-base-dev is not installed (scripts/deps.sh build)" >&2; exit 1; }
compiler=$(mingw_version)
[ -n "$compiler" ] || { echo "windows-qt: MinGW-w64 is not installed (scripts/deps.sh windows)" >&2; exit 1; }

# Flags the spike found necessary besides the module choice:
# - tabletevent: Debian's tarball drops the Wintab header it needs;
# - direct2d and directwrite3 together: qwindows.dll does not link with one without the other;
# - androiddeployqt: Debian's cross patch builds it whenever cross-compiling.
# Debian keeps the host Qt's CMake packages under the multiarch directory, not QT_HOST_PATH/lib.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
configure_flags=(
    -xplatform win32-g++ -qt-host-path /usr -release -shared
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-pkg-config -no-zstd
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
    -no-feature-printsupport -no-feature-vulkan -no-feature-androiddeployqt
    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
    --
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
    "${mingw_cmake_args[@]}"
)
flags_hash=$(printf '%s\n' "${configure_flags[@]}" | sha256sum | cut -c1-12)
key="qt-${qt_version}_mingw-${compiler}_${flags_hash}"
# Fetched into the run's directory, configured for the prefix it ends up in and installed
# under the run's stage (cached_build).
build_qt() {
    local prefix=$1 work=$2 src
    fetch_debian_source qt6-base "$qt_version" "$work" >"$work/fetch.log" 2>&1 || {
        tail -n 20 "$work/fetch.log" >&2
        exit 1
    }
    src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    mkdir -p "$work/build"
    (
        cd "$work/build"
        # No pkg-config of the host: its .pc files describe Linux libraries.
        export PKG_CONFIG_LIBDIR="" PKG_CONFIG_PATH=""
        # The source's path, a directory of this run, is written into the DLLs by __FILE__:
        # mapped to one name, so two builds of a key give the same bytes. It stays out of the
        # key for that.
        "$src/configure" -prefix "$prefix" "${configure_flags[@]}" \
            "-DCMAKE_C_FLAGS=-ffile-prefix-map=$src=qtbase" "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$src=qtbase" \
            >"$work/configure.log" 2>&1 || {
            tail -n 40 "$work/configure.log" >&2
            exit 1
        }
        cmake --build . --parallel "${JOBS:-$(nproc)}" >"$work/build.log" 2>&1 || {
            grep -m 20 -B 2 -A 8 -E 'error|Error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2
            exit 1
        }
        DESTDIR="$work/stage" cmake --install . >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
    )
}
cached_build qt-windows "$key" lib/cmake/Qt6/Qt6Config.cmake build_qt

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs a Windows build for its users: holdtone.exe and backtone.exe with the DLLs they load
# and no others (Qt's, the compiler's runtime), the Qt plugins they use, qt.conf and the
# licence, stripped, as a zip and as an installer (desktop/windows/installer.nsi).
# Usage: scripts/windows-package.sh BUILD_DIR OUT_DIR
#   BUILD_DIR  a build configured with cmake/windows-x64.cmake
#   OUT_DIR    gets Holdtone-VERSION-windows-x64.zip and Holdtone-VERSION-windows-x64-setup.exe
# Two runs on the same build give the same bytes: every file's time is SOURCE_DATE_EPOCH
# (default: the last commit's time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: windows-package.sh BUILD_DIR OUT_DIR}" && pwd)
mkdir -p "${2:?usage: windows-package.sh BUILD_DIR OUT_DIR}"
out=$(cd "$2" && pwd)
start=$(date +%s)

cache_var() { # the value of a variable in the build's CMake cache
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n1
}
qt=$(cache_var QT_WINDOWS_PREFIX)
version=$(cache_var CMAKE_PROJECT_VERSION)
if [ ! -d "$qt/bin" ] || [ -z "$version" ]; then
    echo "windows-package: $build is not a build made with cmake/windows-x64.cmake" >&2
    exit 1
fi
triplet=x86_64-w64-mingw32
gcc_dir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
# Where a DLL the programs import may come from; a DLL found in none of them is Windows' own.
dll_dirs=("$qt/bin" "$gcc_dir" "/usr/$triplet/lib")

name=Holdtone-$version-windows-x64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir -p "$stage"

for program in holdtone backtone; do
    mapfile -t found < <(find "$build" -name "$program.exe" -not -path '*/CMakeFiles/*')
    [ ${#found[@]} -eq 1 ] || {
        echo "windows-package: expected one $program.exe in $build, found ${#found[@]}" >&2
        exit 1
    }
    cp "${found[0]}" "$stage/"
done
# The platform every window needs, the style Qt starts with on Windows, and JPEG for
# Backtone's listen-mode picture (PNG is built into Qt's Gui).
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
    mkdir -p "$stage/plugins/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/plugins/$plugin"
done
# Qt looks for its plugins here rather than in the folder above the program's.
printf '[Paths]\r\nPlugins = plugins\r\n' >"$stage/qt.conf"
cp "$root/LICENSE" "$stage/LICENSE.txt"

# The DLLs the programs and plugins import, and the DLLs those import, found as Wine or
# Windows would find them.
find_dll() {
    local dir
    for dir in "${dll_dirs[@]}"; do
        find "$dir" -maxdepth 1 -iname "$1" -print -quit
    done | head -n1
}
pending=("$stage"/*.exe "$stage"/plugins/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$stage/$dll" ] && continue
        path=$(find_dll "$dll")
        [ -n "$path" ] || continue
        cp "$path" "$stage/$dll"
        pending+=("$stage/$dll")
    done < <("$triplet-objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
# strip writes the time into a PE header it rewrites: SOURCE_DATE_EPOCH's, when it is set.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
epoch=$SOURCE_DATE_EPOCH
find "$stage" -iname '*.exe' -o -iname '*.dll' | while read -r file; do
    "$triplet-strip" --strip-unneeded "$file"
done
find "$stage" -exec touch -h -d "@$epoch" {} +
export TZ=UTC # zip keeps local times

rm -f "$out/$name.zip"
(cd "$work" && find "$name" | LC_ALL=C sort | zip -X -q -@ "$out/$name.zip")

# The installer's file steps, made from the stage: one File per file into its folder, and
# the uninstaller's Delete for each, then each folder, deepest first.
{
    (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
        sub=${dir#.}
        echo "SetOutPath \"\$INSTDIR${sub//\//\\}\""
        find "$stage/$dir" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
            echo "File \"$file\""
        done
    done
} >"$work/files.nsh"
{
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
        file=${file#.}
        echo "Delete \"\$INSTDIR${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
        dir=${dir#.}
        echo "RMDir \"\$INSTDIR${dir//\//\\}\""
    done
} >"$work/unfiles.nsh"
icon=()
[ -f "$root/shell/images/holdtone.ico" ] && icon=(-DICON="$root/shell/images/holdtone.ico")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$work/files.nsh" \
    -DUNFILES="$work/unfiles.nsh" -DOUTFILE="$out/$name-setup.exe" "${icon[@]}" \
    "$root/desktop/windows/installer.nsi"
touch -d "@$epoch" "$out/$name-setup.exe"

echo "windows-package: $(du -sh "$stage" | cut -f1) in $(find "$stage" -type f | wc -l) files," \
    "zip $(du -h "$out/$name.zip" | cut -f1), installer $(du -h "$out/$name-setup.exe" | cut -f1)," \
    "in $(($(date +%s) - start)) s" >&2
echo "$out/$name.zip"
echo "$out/$name-setup.exe"

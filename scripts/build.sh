# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build: configure_and_build DIR [CMAKE-OPTION...] [-- TARGET...]
# Configures DIR from the source tree (RelWithDebInfo unless BUILD_TYPE says otherwise) and
# builds the targets named after "--", or everything.
configure_and_build() {
    local dir=$1
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${options[@]}" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "$dir" -j"$(nproc)" --target "$@"
    else
        cmake --build "$dir" -j"$(nproc)"
    fi
}

# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that cross-build the Windows build's libraries (scripts/windows-*.sh).

# MinGW-w64's posix variant: std::thread and std::mutex need winpthreads, which only it has.
mingw_triplet=x86_64-w64-mingw32
# What CMake needs to cross-compile a library for Windows x64, as cmake/windows-x64.cmake
# says it for the project. Given as options rather than that file so that an installed
# library's CMake files refer to no file of this tree, and so that the options, which go into
# the cache key, say everything the build depends on.
# --no-insert-timestamp leaves the PE header's link time out, so the same objects link to
# the same bytes.
# shellcheck disable=SC2034 # used by the scripts that source this file
mingw_cmake_args=(
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64
    -DCMAKE_C_COMPILER="$mingw_triplet-gcc-posix" -DCMAKE_CXX_COMPILER="$mingw_triplet-g++-posix"
    -DCMAKE_RC_COMPILER="$mingw_triplet-windres"
    -DCMAKE_FIND_ROOT_PATH="/usr/$mingw_triplet"
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp"
    "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp"
    "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-insert-timestamp"
)

# The version of a Debian package installed here, e.g. 6.4.2+dfsg-10; empty when it is not.
installed_version() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

# The cross compiler's Debian version, in every cache key: a new compiler rebuilds.
mingw_version() {
    installed_version "g++-mingw-w64-x86-64-posix"
}

# The directory that holds finished builds, reused between runs and shared by the workers of
# this machine; the user's own cache where /var/cache cannot be written.
cache_root() {
    local dir=${HOLDTONE_CI_CACHE:-/var/cache/holdtone-ci}
    if mkdir -p "$dir" 2>/dev/null && [ -w "$dir" ]; then
        echo "$dir"
    else
        dir=${XDG_CACHE_HOME:-$HOME/.cache}/holdtone-ci
        mkdir -p "$dir"
        echo "$dir"
    fi
}

# The machine's own Debian mirror: the first deb.debian.org-style "debian" archive apt uses.
debian_mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\/\?\)[[:space:]]*$/\1/p' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb[[:space:]]\+\(http[^[:space:]]*\/debian\/\?\)[[:space:]].*/\1/p' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1)
    echo "${uri:-http://deb.debian.org/debian}"
}

# fetch_debian_source PACKAGE VERSION DIR: unpacks that exact Debian source package, with
# Debian's patches applied, into DIR/PACKAGE-*. apt runs with a sources list, package lists
# and caches of its own under DIR, so the machine's apt configuration and state stay as they are.
fetch_debian_source() {
    local package=$1 version=$2 dir=$3 codename apt
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt=$dir/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_mirror) $codename $codename-updates main" \
        >"$apt/sources.list"
    # apt downloads as the unprivileged _apt user when run as root: it must reach the directory.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown -R _apt "$apt/lists" "$apt/cache"
        chown _apt "$dir"
    fi
    local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    apt-get "${opts[@]}" update -qq
    (cd "$dir" && apt-get "${opts[@]}" source -qq "$package=$version")
}

# cached_build KIND KEY MARKER BUILD: prints, as its last line, the prefix of the finished
# build KEY in the cache's folder KIND (cache_root), which holds the file MARKER of it. A build
# the cache has already is reused; else the function BUILD PREFIX WORK makes it now, configured
# for PREFIX, where it ends up, and installed under WORK/stage (DESTDIR), WORK being a
# directory of this run that is removed when the script exits. The stage is renamed into place
# only once whole: an interrupted build is never taken for a finished one, and two builds at
# once do not mix their files. Messages go to standard error, after the script's name.
cached_build() {
    local kind=$1 key=$2 marker=$3 build=$4 name start cache prefix work
    name=$(basename "$0" .sh)
    start=$(date +%s)
    cache=$(cache_root)/$kind
    prefix=$cache/$key
    # A prefix exists only once the whole build was installed (it is renamed into place last).
    if [ -f "$prefix/$marker" ]; then
        echo "$name: reusing $prefix ($(elapsed "$start"))" >&2
        echo "$prefix"
        return 0
    fi
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/build-XXXXXX")
    # shellcheck disable=SC2064 # the directory is this call's, named now
    trap "rm -rf --one-file-system $(printf %q "$work")" EXIT
    echo "$name: building $key in $work" >&2
    "$build" "$prefix" "$work"
    mv -T "$work/stage$prefix" "$prefix" 2>/dev/null || {
        # Another run finished the same key first: its tree is as good as this one.
        [ -f "$prefix/$marker" ] || exit 1
    }
    echo "$name: built $key in $(elapsed "$start"), $(du -sh "$prefix" | cut -f1) installed" >&2
    echo "$prefix"
}

# elapsed START: "N min N s" since the epoch second START.
elapsed() {
    local s=$(($(date +%s) - $1))
    echo "$((s / 60)) min $((s % 60)) s"
}

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence tag at the top of every source file, or checks that it is there.
# Usage: scripts/spdx.sh check|apply [FILE...]
#   check  lists the source files without the tag and fails when there is one.
#   apply  adds the tag as the first line (after a "#!" line) where it is missing.
# Without FILEs it takes the repository's tracked files. Source files are C++
# (.cpp .h .hpp .cc), shell (.sh, or a "#!" line naming sh or bash), Python (.py,
# or a "#!" line naming python), CMake (CMakeLists.txt, .cmake) and Qt Designer forms
# (.ui, an XML comment after the XML declaration); others are skipped.
set -euo pipefail

licence="SPDX-License-Identifier: GPL-3.0-or-later"

usage() {
    echo "usage: scripts/spdx.sh check|apply [FILE...]" >&2
    exit 2
}

# The comment leader of the file's language, or nothing for a file that is not source.
leader() {
    local file=$1 first=""
    case "$file" in
    *.cpp | *.h | *.hpp | *.cc) echo "//"; return ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt) echo "#"; return ;;
    *.ui) echo "<!--"; return ;;
    esac
    [ -f "$file" ] && IFS= read -r first <"$file" || true
    case "$first" in
    '#!'*sh* | '#!'*python*) echo "#" ;;
    esac
}

# The line that must carry the tag: 2 after a "#!" line or an XML declaration, else 1.
tag_line() {
    local first=""
    IFS= read -r first <"$1" || true
    case "$first" in
    '#!'* | '<?xml'*) echo 2 ;;
    *) echo 1 ;;
    esac
}

# The tag as a comment of the file's language.
tag() {
    case "$1" in
    "<!--") echo "<!-- $licence -->" ;;
    *) echo "$1 $licence" ;;
    esac
}

has_tag() {
    local file=$1 lead=$2 line
    line=$(sed -n "$(tag_line "$file")p" "$file")
    [ "$line" = "$(tag "$lead")" ]
}

add_tag() {
    local file=$1 lead=$2 at tmp
    at=$(tag_line "$file")
    tmp=$(mktemp "$file.XXXXXX")
    {
        [ "$at" -eq 2 ] && head -n 1 "$file"
        tag "$lead"
        tail -n +"$at" "$file"
    } >"$tmp"
    chmod --reference="$file" "$tmp"
    mv "$tmp" "$file"
}

[ $# -ge 1 ] || usage
mode=$1
shift
case "$mode" in
check | apply) ;;
*) usage ;;
esac

cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files)
else
    mapfile -t files < <(find . -path ./build\* -prune -o -path ./.git -prune -o -type f -print |
                         sed 's|^\./||' | sort)
fi

missing=0
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    lead=$(leader "$file")
    [ -n "$lead" ] || continue
    has_tag "$file" "$lead" && continue
    if [ "$mode" = apply ]; then
        add_tag "$file" "$lead"
        echo "tagged $file"
    else
        echo "no licence tag: $file"
        missing=$((missing + 1))
    fi
done

if [ "$mode" = check ] && [ "$missing" -gt 0 ]; then
    echo "$missing source file(s) lack \"$licence\"; scripts/spdx.sh apply adds it" >&2
    exit 1
fi

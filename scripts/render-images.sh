#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the programs' SVG drawings to the committed raster images.
# Usage: scripts/render-images.sh   (needs rsvg-convert; ImageMagick for JPEG targets)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh images

# source SVG                      target image                      width height [drawing the
# source includes: copied beside it first, since the renderer reads no file outside its folder]
images=(
    "shell/images/holdtone-icon.svg shell/images/holdtone-icon.png 256 256"
    "shell/images/holdtone-logo.svg shell/images/holdtone-logo.png 378 378"
    "shell/images/backtone-icon.svg shell/images/backtone-icon.png 256 256"
    "shell/images/backtone-icon.svg backtone/images/pbDin.png 320 320"
    "shell/images/backtone-logo.svg shell/images/backtone-logo.png 685 769"
    "backtone/images/listen.svg backtone/images/listen.jpg 685 769 shell/images/backtone-logo.svg"
)

for line in "${images[@]}"; do
    read -r src dst width height include <<<"$line"
    if [ -n "${include:-}" ]; then
        beside=$(mktemp -d)
        cp "$src" "$include" "$beside/"
        src="$beside/$(basename "$src")"
    fi
    case "$dst" in
    *.png)
        rsvg-convert --width "$width" --height "$height" --format png --output "$dst" "$src"
        ;;
    *.jpg | *.jpeg)
        tmp=$(mktemp --suffix=.png)
        rsvg-convert --width "$width" --height "$height" --format png --output "$tmp" "$src"
        convert "$tmp" -background black -flatten -quality 92 "$dst"
        rm -f "$tmp"
        ;;
    *) echo "render-images.sh: unknown target type '$dst'" >&2; exit 2 ;;
    esac
    [ -z "${include:-}" ] || rm -rf "$beside"
    echo "$dst ($width x $height)"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the programs' SVG drawings to the committed raster images.
# Usage: scripts/render-images.sh   (needs rsvg-convert; ImageMagick for JPEG targets, Python
# for ICO ones)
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
    "shell/images/holdtone-icon.svg shell/images/holdtone.ico 256 256"
    "shell/images/backtone-icon.svg shell/images/backtone.ico 256 256"
)

# The sizes a Windows icon holds besides its own: what Explorer, the taskbar and a window's
# title bar show at 100 % scale.
ico_sizes=(48 32 16)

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
    *.ico)
        sizes=$(mktemp -d)
        frames=()
        for size in "$width" "${ico_sizes[@]}"; do
            rsvg-convert --width "$size" --height "$size" --format png \
                --output "$sizes/$size.png" "$src"
            frames+=("$sizes/$size.png")
        done
        # Each size stored as the PNG it is (Windows Vista and later read that): ImageMagick
        # would store them as bitmaps, four bytes a pixel.
        python3 - "$dst" "${frames[@]}" <<'ICO'
import struct, sys
frames = [open(name, "rb").read() for name in sys.argv[2:]]
at = 6 + 16 * len(frames)
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<HHH", 0, 1, len(frames)))
    for png in frames:
        width, height = struct.unpack(">II", png[16:24])
        # 0 stands for 256; no palette, 1 plane, 32 bits a pixel.
        out.write(struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), at))
        at += len(png)
    for png in frames:
        out.write(png)
ICO
        rm -rf "$sizes"
        ;;
    *) echo "render-images.sh: unknown target type '$dst'" >&2; exit 2 ;;
    esac
    [ -z "${include:-}" ] || rm -rf "$beside"
    echo "$dst ($width x $height)"
done

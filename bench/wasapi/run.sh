#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the WASAPI player's driver (tests/e2e/wasapi_player.cpp) and the bare WASAPI
# client (bench/wasapi/floor.cpp) for Windows with MinGW-w64, then measures both under wine64
# at a private PulseAudio null sink: play-to-sound p50/p95 and whole starts, quiet and under
# load, and the player's cut delay (bench/wasapi/latency.py).
# Usage: bench/wasapi/run.sh [COUNT]   (OUT_DIR, default build-wasapi, holds the programs)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${OUT_DIR:-build-wasapi}
mkdir -p "$out"
cxx=(x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -O2 -Isound -static)
"${cxx[@]}" sound/Sound.cpp sound/Morse.cpp sound/Cut.cpp sound/WriteAhead.cpp \
    sound/WasapiPlayer_windows.cpp tests/e2e/wasapi_player.cpp -o "$out/wasapi_player.exe" \
    -lole32 -lavrt -luuid
"${cxx[@]}" sound/Sound.cpp sound/Morse.cpp bench/wasapi/floor.cpp -o "$out/wasapi_floor.exe" \
    -lole32 -lavrt -luuid
echo "== wine $(/usr/lib/wine/wine64 --version 2>/dev/null || wine64 --version), load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/wasapi/latency.py "$out/wasapi_player.exe" "$out/wasapi_floor.exe" "${1:-20}"

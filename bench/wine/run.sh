#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under wine64, on a private Xvfb and a private PulseAudio null sink: key to first recorded
# sample of Backtone's Windows build in listen mode beside the bare WASAPI client and the
# player alone (key.py), then exec to visible window of holdtone.exe and backtone.exe beside a
# bare Qt window (window.py). The bench's own programs are built with the Windows build's
# toolchain and Qt, in WINDOWS_BUILD_DIR/bench-wine.
# Usage: bench/wine/run.sh WINDOWS_BUILD_DIR [SETS [KEYS [ROUNDS]]]   (defaults 5, 10, 20):
# SETS fresh sets of Backtone, the floor client and the player, KEYS keys each; ROUNDS starts
# of each window.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?usage: bench/wine/run.sh WINDOWS_BUILD_DIR [SETS [KEYS [ROUNDS]]]}")
value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
out=$build/bench-wine
cmake -S bench/wine -B "$out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$(value CMAKE_TOOLCHAIN_FILE)" \
    -DQT_WINDOWS_PREFIX="$(value QT_WINDOWS_PREFIX)" >/dev/null
cmake --build "$out" -j6 >/dev/null
echo "== $(/usr/lib/wine/wine64 --version 2>/dev/null || wine64 --version), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== key to first recorded sample"
python3 bench/wine/key.py "$build" "$out/wasapi_floor.exe" "$out/wasapi_player.exe" "${2:-5}" "${3:-10}"
echo "== exec to visible window"
python3 bench/wine/window.py "$build" "$out/bare_window.exe" "${4:-20}"

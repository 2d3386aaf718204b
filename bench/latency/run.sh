#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Backtone and the bare player, then measures cuts, the first sound after the idle
# release, the sink's sleep under suspend-on-idle, and in the real chain (Xvfb, a null sink,
# parec) key-to-sound and play-to-sound latency (p50/p95, first sound after start-up and after
# 10 s of silence included, paplay beside them) and counts the tones of a 13 s group played
# under load, and key-to-sound of a bare libpulse client beside Backtone's (bench/latency/floor.cpp);
# once on PulseAudio, then on PipeWire at real-time priority, each with its paplay.
# The cut delay is also taken from a bare libpulse client and a native PipeWire stream
# (bench/latency/cut_floor.cpp), the least this machine allows.
# Usage: bench/latency/run.sh [--cuts] [COUNT]   (BUILD_DIR defaults to build; SERVERS, default
# "pulseaudio pipewire", chooses the sound servers; --cuts: the cut delays alone)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh test pipewire
build=${BUILD_DIR:-build}
. scripts/build.sh
configure_and_build "$build" -DHOLDTONE_TESTS=ON -- backtone e2e_player latency_floor \
    latency_cut_floor
only=()
if [ "${1:-}" = --cuts ]; then
    only=(--cuts)
    shift
fi
for server in ${SERVERS:-pulseaudio pipewire}; do
    echo "== $server, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    E2E_SOUND_SERVER=$server python3 bench/latency/latency.py "${only[@]}" "$build/backtone/backtone" \
        "$build/tests/e2e/e2e_player" "$build/bench/latency/latency_floor" \
        "$build/bench/latency/latency_cut_floor" "${1:-40}"
done

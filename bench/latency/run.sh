#!/usr/bin/env bash
# Builds Backtone and the bare player, then measures key-to-sound and play-to-sound
# latency in the real chain (Xvfb, PulseAudio null sink, parec) and prints p50/p95.
# Usage: bench/latency/run.sh [COUNT]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh test
build=${BUILD_DIR:-build}
. scripts/build.sh
configure_and_build "$build" -- backtone latency_player
exec python3 bench/latency/latency.py "$build/backtone/backtone" "$build/bench/latency/latency_player" "${1:-40}"

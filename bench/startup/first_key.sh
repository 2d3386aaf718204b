#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Backtone and prints the key-to-sound time of the first key after start-up in listen
# mode, start by start, under Qt's compose input context and under none (first_key.py).
# Usage: bench/startup/first_key.sh [STARTS] [[NAME=]BACKTONE_EXE ...]  (BUILD_DIR: build)
# With no program named, this tree's build is measured; name two or more to compare builds
# of different sources (each round starts each of them once, in the order given).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh test
build=${BUILD_DIR:-build}
starts=${1:-20}
[ $# -gt 0 ] && shift
if [ $# -eq 0 ]; then
    . scripts/build.sh
    configure_and_build "$build" -- backtone
    set -- "$build/backtone/backtone"
fi
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
exec python3 bench/startup/first_key.py --starts "$starts" "$@"

#!/usr/bin/env bash
# Builds the three window openers and prints each trainer's start-up time against a bare
# Qt window of the same size. Usage: bench/startup/run.sh [ROUNDS]  (BUILD_DIR: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh build
. scripts/build.sh
build=${BUILD_DIR:-build}
configure_and_build "$build" -- open_bare open_holdtone open_backtone
dir=$build/bench/startup
exec python3 bench/startup/startup.py "$dir/open_bare" "$dir/open_holdtone" "$dir/open_backtone" "${1:-30}"

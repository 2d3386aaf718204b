#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the three window openers and prints each trainer's start-up time against a bare
# Qt window of the same size. Usage: bench/startup/run.sh [ROUNDS]  (BUILD_DIR: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh test
. scripts/build.sh
build=${BUILD_DIR:-build}
configure_and_build "$build" -DHOLDTONE_TESTS=ON -- open_bare open_holdtone open_backtone
dir=$build/bench/startup
run=(python3 bench/startup/startup.py "$dir/open_bare" "$dir/open_holdtone" "$dir/open_backtone" "${1:-30}")
# On a real display when there is one, else on a private Xvfb display like the e2e runs.
if [ -n "${DISPLAY:-}" ]; then
    exec "${run[@]}"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "${run[@]}"

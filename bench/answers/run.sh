#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two answer benches and prints each window's processor time per thousand answers
# over a long run, then again with a screen reader's questions after each answer. Usage: bench/answers/run.sh [ANSWERS]  (BUILD_DIR: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh test
. scripts/build.sh
build=${BUILD_DIR:-build}
configure_and_build "$build" -DHOLDTONE_TESTS=ON -- answers_holdtone answers_backtone
export QT_QPA_PLATFORM=offscreen PULSE_SERVER=unix:/nonexistent/pulse
for window in holdtone backtone; do
    "$build/bench/answers/answers_$window" "${1:-10000}"
    "$build/bench/answers/answers_$window" "${1:-10000}" --reader
done

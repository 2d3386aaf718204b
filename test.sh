#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing need, builds everything and runs the whole suite, then
# the Windows build's under Wine (scripts/windows-test.sh).
# BUILD_DIR (default build), CMAKE_ARGS and CTEST_ARGS pass through; E2E_SOUND_SERVER=pipewire
# runs the sound checks against PipeWire instead of PulseAudio (and installs it);
# SKIP_WINDOWS=REASON leaves the Windows checks out, saying why.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${E2E_SOUND_SERVER:-}" = pipewire ]; then
    scripts/deps.sh test pipewire
else
    scripts/deps.sh test
fi
. scripts/build.sh
build=${BUILD_DIR:-build}
# shellcheck disable=SC2086 # CMAKE_ARGS and CTEST_ARGS are word lists
configure_and_build "$build" -DHOLDTONE_TESTS=ON ${CMAKE_ARGS:-}
(
    cd "$build"
    # shellcheck disable=SC2086
    ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
)
if [ -n "${SKIP_WINDOWS:-}" ]; then
    echo "test.sh: the Windows checks skipped: $SKIP_WINDOWS"
else
    BUILD_DIR=$build scripts/windows-test.sh
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the trainers need, builds them and starts one: ./run.sh holdtone|backtone
set -euo pipefail
cd "$(dirname "$0")"
prog=${1:-}
case "$prog" in
holdtone | backtone) ;;
*) echo "usage: ./run.sh holdtone|backtone" >&2; exit 2 ;;
esac
shift
scripts/deps.sh build
. scripts/build.sh
# The program alone: the tests and benchmarks need what scripts/deps.sh test installs.
if ! configure_and_build build -DHOLDTONE_TESTS=OFF -- "$prog"; then
    echo "run.sh: $prog did not build; see the compiler's messages above" >&2
    exit 1
fi
exec "build/$prog/$prog" "$@"

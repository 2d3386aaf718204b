#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target of the WAV reader and runs it; not part of the CTest suite.
# Usage: tests/fuzz/run.sh [runs]        (default 200000 inputs)
# FUZZ_DIR chooses where the binary and corpus go (default build-fuzz/ in the tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-200000}
out=${FUZZ_DIR:-$root/build-fuzz}

"$root/scripts/deps.sh" fuzz
. "$root/scripts/build.sh"
CXX=clang++-$("$root/scripts/deps.sh" clang-version)
export CXX
configure_and_build "$out" -DHOLDTONE_FUZZ=ON -DHOLDTONE_TESTS=OFF -- wave_fuzz
mkdir -p "$out/corpus"

# Seeds: the headers of an empty and of a three-sample file, as the writer lays them out.
header() { # $1: data bytes as a little-endian 32-bit escape, $2: RIFF size likewise
    printf 'RIFF%bWAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00data%b' "$2" "$1"
}
header '\x00\x00\x00\x00' '\x24\x00\x00\x00' >"$out/corpus/empty.wav"
{ header '\x06\x00\x00\x00' '\x2a\x00\x00\x00'; printf '\x01\x00\xfe\xff\x2c\x01'; } >"$out/corpus/three.wav"

"$out/tests/fuzz/wave_fuzz" -runs="$runs" -dict="$root/tests/fuzz/wave.dict" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus"

#!/usr/bin/env bash
# Installs what the trainers need, builds them and starts one: ./run.sh holdtone|backtone
set -euo pipefail
cd "$(dirname "$0")"
prog=${1:-}
case "$prog" in
holdtone | backtone) ;;
*) echo "usage: ./run.sh holdtone|backtone" >&2; exit 2 ;;
esac
scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target "$prog"
exe=build/$prog/$prog
if [ ! -x "$exe" ]; then
    echo "$prog is not built yet" >&2
    exit 1
fi
shift
exec "$exe" "$@"

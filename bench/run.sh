#!/bin/sh
# Builds the benchmark in Release mode (build-bench, configured on first use) and runs it.
# Arguments go to velmora-bench (try --help). Tables are written once into bench/cache.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >&2
fi
cmake --build "$build" -j2 --target velmora-bench >&2
exec "$build/bin/velmora-bench" --cache "$root/bench/cache" "$@"

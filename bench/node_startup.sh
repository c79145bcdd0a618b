#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mnk under Node against Node's own start: `node -e 0`, then mnk started as a
# user starts it (the script's first line names Node) and as `node mnk`, for
# the typical three-point run and the largest fit (50 points, degree 5).
# Reports each program's median wall time, spawn to exit, over RUNS rounds
# taken in turn (bench/spawn_timer.c), standard output a regular file, and
# the median ratio to `node -e 0` in the same round; then the load average.
#
# Usage: bench/node_startup.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a WebAssembly build (emcmake cmake), built here in Release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-wasm-startup}")
runs=${2:-200}

# 1. mnk in a Release build (a default build differs only in the debug
# file it writes beside the module), and the timer.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mnk -j2 >/dev/null
cc -O2 -o "$build/spawn_timer" "$root/bench/spawn_timer.c"

# 2. For each input, mnk must write the expected bytes; then the rounds.
declare -A inputs=([typical]=$root/examples/typical-crlf [largest]=$root/bench/largest-fit)
for name in typical largest; do
  base=${inputs[$name]}
  cmp "$base.out" <("$build/mnk" <"$base.in") || { echo "mnk does not write $base.out" >&2; exit 1; }
  echo "== $name: program, median wall us, peak RSS KiB, median ratio to node -e 0, cpu us, faults"
  "$build/spawn_timer" "$runs" "$base.in" "$build/out.txt" "node -e 0" "$build/mnk" "node $build/mnk"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

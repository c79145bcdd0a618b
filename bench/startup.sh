#!/usr/bin/env bash
# Start-up cost of mnk against the floor: a minimal, fully static C program
# that reads standard input to its end in 128-byte blocks and writes the same
# bytes as the typical run. Reports the median wall time of each (spawn to
# exit, measured by bench/spawn_timer.c) and the median peak resident memory
# (GNU time, Debian package `time`), and their ratios.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-startup}
runs=${2:-2000}
input=$root/examples/typical-crlf.in

command -v /usr/bin/time >/dev/null || { echo "needs GNU time (Debian package time)" >&2; exit 2; }

# 1. Build both: mnk as it ships (Release, static PIE), the floor fully static.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mnk -j2 >/dev/null
cc -O2 -static -o "$build/minimal" "$root/bench/minimal.c"
cmp <("$build/mnk" <"$input") <("$build/minimal" <"$input") ||
  { echo "the two programs do not write the same bytes" >&2; exit 1; }

# 2. Median wall time, in microseconds, from spawn to exit with no shell in
# between (a shell's own start-up would dwarf both programs).
cc -O2 -o "$build/spawn_timer" "$root/bench/spawn_timer.c"
# The two are run in turn, so that the machine's drift falls on both alike.
walls=$("$build/spawn_timer" "$runs" "$input" "$build/minimal" "$build/mnk")
t_min=$(awk 'NR == 1 { print $2 }' <<<"$walls")
t_mnk=$(awk 'NR == 2 { print $2 }' <<<"$walls")

# 3. Median peak resident memory, in KiB.
peak_kib() {
  for _ in $(seq 300); do /usr/bin/time -f %M "$1" <"$input" 2>&1 >/dev/null; done |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
m_min=$(peak_kib "$build/minimal")
m_mnk=$(peak_kib "$build/mnk")

printf '%-10s %14s %16s\n' program "median wall" "median peak RSS"
printf '%-10s %11s us %12s KiB\n' minimal "$t_min" "$m_min" mnk "$t_mnk" "$m_mnk"
awk -v a="$t_mnk" -v b="$t_min" -v c="$m_mnk" -v d="$m_min" \
  'BEGIN { printf "ratio      %14.2f %16.2f   (goal: 1.10 and 1.20)\n", a / b, c / d }'

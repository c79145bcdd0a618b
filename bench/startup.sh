#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up cost of mnk against the floor: for each of two inputs, the typical
# three-point run and the largest fit (50 points, degree 5), a minimal, fully
# static C program that reads standard input to its end in 128-byte blocks
# and writes the bytes mnk writes for that input. Reports the median wall
# time of each (spawn to exit, measured by bench/spawn_timer.c, a mean over
# three copies of each program) with standard output a regular file and with
# it the null device, the ratio of the medians and the median ratio of paired
# runs; then the median peak resident memory of the typical run (GNU time,
# Debian package `time`).
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [CMAKE_OPTION...]
# for example bench/startup.sh build-startup-soft 2000 -DMNK_SOFT_EXTENDED=ON
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-startup}")  # absolute: the floor is compiled elsewhere
runs=${2:-2000}
shift $(($# < 2 ? $# : 2))

command -v /usr/bin/time >/dev/null || { echo "needs GNU time (Debian package time)" >&2; exit 2; }

# 1. Build mnk as it ships (Release, static at a fixed address) and the timer.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" --target mnk -j2 >/dev/null
cc -O2 -o "$build/spawn_timer" "$root/bench/spawn_timer.c"

# 2. For each input, a floor built fully static with the expected bytes as its
# report; both programs must write exactly those bytes.
declare -A inputs=([typical]=$root/examples/typical-crlf [largest]=$root/bench/largest-fit)
for name in typical largest; do
  base=${inputs[$name]}
  { printf '"'; od -An -v -tx1 "$base.out" | tr -d ' \n' | sed 's/../\\x&/g'; printf '"\n'; } \
    >"$build/$name-report.inc"
  cc -O2 -static -DREPORT="\"$build/$name-report.inc\"" -o "$build/minimal-$name" \
    "$root/bench/minimal.c"
  for program in "$build/minimal-$name" "$build/mnk"; do
    cmp "$base.out" <("$program" <"$base.in") ||
      { echo "$program does not write $base.out" >&2; exit 1; }
  done
done

# 3. Each program as installed: fresh copies of the file, three of each. The
# linker's own output sits in the page cache in small pieces, so that fewer
# of its pages are mapped around each page fault and every start takes a few
# more faults; a copy, like a file a package manager writes, is cached in large
# pieces. How a copy's pages lie in the cache still moves its start by up to
# 0.03 of the floor's time (two copies of the same floor differed so), which
# the mean over three copies of each program evens out. The copies are written
# out before the timing starts, as a package manager does with the files it
# installs: pages still waiting to be written are not mapped around a fault
# the way clean ones are.
installed="$build/installed"
rm -rf "$installed" && mkdir -p "$installed"
for k in 1 2 3; do
  for program in mnk minimal-typical minimal-largest; do cp "$build/$program" "$installed/$program.$k"; done
done
sync "$installed"/*

# 4. Median wall times in microseconds, spawn to exit with no shell in between
# (a shell's own start-up would dwarf both programs); the copies are run in
# turn, floor and mnk alternating, so that the machine's drift falls on all
# alike. Each figure is the mean over the three copies: of the medians, and of
# the median ratios to the first floor copy's run of the same round. The last
# column gives the median page faults of a run of each, floor / mnk: a fault
# costs some microseconds, and a change that moves code or data across a
# page takes one more or one fewer.
printf '%-8s %-10s %12s %12s %14s %14s %12s\n' input stdout "floor (us)" "mnk (us)" \
  "ratio" "paired ratio" "faults"
for name in typical largest; do
  for output in "$build/startup-out" /dev/null; do
    programs=()
    for k in 1 2 3; do programs+=("$installed/minimal-$name.$k" "$installed/mnk.$k"); done
    walls=$("$build/spawn_timer" "$runs" "${inputs[$name]}.in" "$output" "${programs[@]}")
    kind=$([ "$output" = /dev/null ] && echo "null dev" || echo "file")
    awk -v n="$name" -v k="$kind" '
      NR % 2 == 1 { f += $2; fp += $4; ff += $6 } NR % 2 == 0 { m += $2; mp += $4; mf += $6 }
      END {
        printf "%-8s %-10s %12.1f %12.1f %14.3f %14.3f %12s\n", n, k, f / 3, m / 3, m / f, mp / fp,
          sprintf("%.1f / %.1f", ff / 3, mf / 3)
      }
    ' <<<"$walls"
  done
done
echo "(goal: 1.05 for the wall time)"

# 5. Median peak resident memory of the typical run, in KiB.
peak_kib() {
  for _ in $(seq 300); do /usr/bin/time -f %M "$1" <"$root/examples/typical-crlf.in" 2>&1 >/dev/null; done |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
m_min=$(peak_kib "$installed/minimal-typical.1")
m_mnk=$(peak_kib "$installed/mnk.1")
awk -v a="$m_mnk" -v b="$m_min" \
  'BEGIN { printf "peak RSS, typical run: floor %d KiB, mnk %d KiB, ratio %.2f (goal 1.20)\n", b, a, a / b }'

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mnk-view's worst case over a family of extreme inputs: 50 points at
# degree 5 whose abscissas and ordinates are drawn from the whole double
# range (subnormals to 1.7e308, either sign), spread evenly in exponent from
# about 1e-320 to 1e308, subnormal throughout, with many equal abscissas, and
# close together far from 0 (where the advice is sought); 80 inputs, the
# same on every run (seeded). Each is run ROUNDS times (default 3) with the
# whole view (report, terminal plot, --svg and --write-advice), under
# /usr/bin/time -v; printed: the load average before and after, and the
# five slowest inputs by their least processor time (user and system; on a
# loaded machine the wall time says more of the load than of the program),
# with that run's wall time and peak resident memory, then the largest peak.
#   bench/view_extremes.sh [BUILD_DIR]   (needs python3 and /usr/bin/time)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
view=${1:-$here/../build}/mnk-view
rounds=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, random, sys
out = sys.argv[1]
r = random.Random(29)
def write(name, points):
    with open(os.path.join(out, name + ".in"), "w") as f:
        f.write(f"{len(points)}\n" + "".join(f"{x} {y}\n" for x, y in points) + "5\n\n")
def anywhere():  # a double from anywhere in the range, either sign
    e = r.uniform(-323, 308)
    v = min(10.0 ** e * r.uniform(1, 9.99), 1.7e308)
    return f"{r.choice([-1, 1]) * v:.17g}"
def subnormal():
    return f"{r.choice([-1, 1]) * r.randint(1, 2**52) * 2.0**-1074:.17g}"
for k in range(40):
    write(f"whole-range-{k}", [(anywhere(), anywhere()) for _ in range(50)])
for k in range(10):
    low, high = r.uniform(-320, -200), r.uniform(200, 308)
    write(f"spread-{k}", [(f"{10.0 ** (low + (high - low) * i / 49):.17g}", anywhere())
                          for i in range(50)])
for k in range(10):
    write(f"subnormal-{k}", [(subnormal(), subnormal() if k % 2 else anywhere())
                             for _ in range(50)])
for k in range(10):
    xs = [anywhere() for _ in range(6)]
    write(f"many-equal-x-{k}", [(xs[i % (k % 5 + 2)] if i % 7 else anywhere(), anywhere())
                                for i in range(50)])
for k in range(10):
    c = 10.0 ** r.uniform(-300, 300)
    write(f"close-far-from-0-{k}", [(f"{c * (1 + i * 1e-9):.17g}", f"{r.uniform(-1, 1):.6f}")
                                    for i in range(50)])
PY

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for input in "$work"/*.in; do
  best=
  for _ in $(seq "$rounds"); do
    /usr/bin/time -v -o "$work/time" "$view" --svg "$work/out.svg" \
      --write-advice "$work/advice" "$input" >/dev/null 2>&1 || true
    # The processor time (user and system) and the wall time, in seconds.
    read -r cpu wall rss < <(awk -F': ' '
      /User time/ || /System time/ {cpu += $2}
      /Elapsed \(wall clock\)/ {n = split($2, t, ":"); for (i = 1; i <= n; ++i) wall = wall * 60 + t[i]}
      /Maximum resident set size/ {rss = $2}
      END {printf "%.3f %.3f %d\n", cpu, wall, rss}' "$work/time")
    if [ -z "$best" ] || awk -v a="$cpu" -v b="$best" 'BEGIN {exit !(a < b)}'; then
      best=$cpu
      best_wall=$wall
      best_rss=$rss
    fi
  done
  echo "$best $best_wall $best_rss $(basename "$input" .in)"
done >"$work/results"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "slowest (of $rounds runs the least processor time, s; its wall time, s; peak resident memory, KB; input):"
sort -rn "$work/results" | head -5
echo "largest peak resident memory:"
sort -k3 -rn "$work/results" | head -1

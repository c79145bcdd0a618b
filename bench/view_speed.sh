#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mnk-view's three speed cases, each timed spawn to exit without a shell
# (hyperfine -N, a non-zero exit status allowed), standard output to the null
# device:
#   largest   the whole view of bench/view-largest.in (50 points, degree 5):
#             report, terminal plot and SVG;
#   far       a fit of degree 5 whose abscissas hold 4.98e-222 beside
#             1.8e308 (and 2.5e40, -4.2e70), so that the exact arithmetic
#             works on numbers of thousands of bits;
#   summary   --summary over 1,000 stored dialogues, on one core (taskset -c 0).
# The inputs of the last two are written into a temporary folder: the 1,000
# dialogues are 3 to 50 points at degree 1 to 5, abscissas evenly spaced
# from 0, 1, -10, 100 or 1990, ordinates a random polynomial plus noise with
# 4 decimals (about half of them weak, so that the advice is sought).
# Given a second build folder, the two builds are run in turn, ROUNDS rounds
# (default 5), so that the machine's load falls on both alike. Printed: the
# load average before and after, and per case and build the median of the
# rounds' medians.
#   bench/view_speed.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (needs hyperfine, python3, taskset)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=("${1:-$here/../build}")
[ $# -ge 2 ] && builds+=("$2")
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. The inputs.
cat >"$work/far.in" <<'EOF'
12
4.975811175977644e-222 5
-8 2e-18
95.573141 -5.73203442799158824e-05
11 -5.990
-9 -6.065524825455668e+223
9.84 2774932573.3449223598523534
-1.0461222073532709e-149 -11
-53.69449 -1e-12
20 -1.900430e+11
1.7976931348623157e308 -7.217
2.5e40 -12.694389
-4.175842376743735e+70 2.123428909e-29
5

EOF
mkdir "$work/many"
/usr/bin/python3 - "$work/many" <<'EOF'
import random, sys
random.seed(1)
for i in range(1000):
    n = random.randint(3, 50)
    degree = random.randint(1, min(5, n - 1))
    x0 = random.choice([0, 1, -10, 100, 1990])
    step = random.choice([0.1, 0.5, 1, 2, 10])
    c = [random.uniform(-5, 5) * 10 ** random.randint(-2, 2) for _ in range(degree + 1)]
    lines = [str(n)]
    for p in range(n):
        x = round(x0 + p * step, 2)
        y = sum(a * (x - x0) ** k for k, a in enumerate(c)) + random.gauss(0, 0.1)
        lines.append(f"{x} {y:.4f}")
    open(f"{sys.argv[1]}/d{i:04d}.in", "w").write("\n".join(lines + [str(degree), ""]) + "\n")
EOF
many=$(printf '%s ' "$work"/many/*.in)

# 2. Each case: its command for a build, and its hyperfine runs per round.
command_of() {  # CASE BUILD
  case $1 in
    largest) echo "$2/mnk-view --svg $work/view.svg $here/view-largest.in" ;;
    far) echo "$2/mnk-view --svg $work/far.svg $work/far.in" ;;
    summary) echo "taskset -c 0 $2/mnk-view --summary $many" ;;
  esac
}
declare -A runs=([largest]=100 [far]=30 [summary]=3)

median() {  # numbers, one a line: their median
  sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in largest far summary; do
  : >"$work/$name.medians"
  for ((round = 0; round < rounds; ++round)); do
    for b in "${!builds[@]}"; do
      hyperfine -N -i --style none --warmup 2 --runs "${runs[$name]}" --output null \
        --export-json "$work/run.json" "$(command_of "$name" "${builds[$b]}")" >/dev/null 2>&1
      /usr/bin/python3 -c 'import json,sys; print(sys.argv[2], json.load(open(sys.argv[1]))["results"][0]["median"]*1e3)' \
        "$work/run.json" "$b" >>"$work/$name.medians"
    done
  done
  for b in "${!builds[@]}"; do
    ms=$(awk -v b="$b" '$1 == b {print $2}' "$work/$name.medians" | median)
    printf '%-8s %-40s median %8.2f ms (%d rounds of %d runs)\n' "$name" "${builds[$b]}" "$ms" \
      "$rounds" "${runs[$name]}"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

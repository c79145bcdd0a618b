#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole view of the largest input mnk takes (50 points, degree 5): the
# text report, the terminal plot and the SVG, against the same facts and
# picture from numpy and matplotlib (bench/view_reference.py). Both are timed
# the same way, spawn to exit without a shell, standard output to the null
# device, by hyperfine; the medians are printed with their ratio.
#   bench/view_bench.sh [BUILD_DIR]   (needs hyperfine, python3-numpy, python3-matplotlib)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
input=$here/view-largest.in
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {  # hyperfine JSON file: the median in microseconds
  /usr/bin/python3 -c 'import json,sys; print(round(json.load(open(sys.argv[1]))["results"][0]["median"]*1e6))' "$1"
}

hyperfine -N --style basic --warmup 10 --runs 300 --output null --export-json "$work/view.json" \
  "$build/mnk-view --svg $work/view.svg $input" >/dev/null
hyperfine -N --style basic --warmup 2 --runs 20 --output null --export-json "$work/numpy.json" \
  "/usr/bin/python3 $here/view_reference.py $input $work/numpy.svg" >/dev/null
view=$(median "$work/view.json")
numpy=$(median "$work/numpy.json")
echo "mnk-view (report, terminal plot, SVG): median ${view} us"
echo "numpy + matplotlib, the same facts and picture: median ${numpy} us"
echo "ratio: $(/usr/bin/python3 -c "print(round($numpy / $view, 1))") times faster"

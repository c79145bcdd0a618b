#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mnk-view of another build gives the same bytes as a reference build's (the
# native one's): for every vector and example, the text report, the JSON
# with the SVG picture beside it, and the exit status.
#   view_same_bytes_test.sh REFERENCE MNK_VIEW SOURCE_DIR INPUT... -- [EMULATOR...]
# Each INPUT is a path below SOURCE_DIR; the build names them in groups, a
# test each, so that the groups run side by side. MNK_VIEW is started
# through the build's emulator words, if any. Without a REFERENCE program
# (an empty argument or no such file) the test is skipped.
set -euo pipefail
reference=$1
view=$2
source=$3
shift 3
inputs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do inputs+=("$source/$1"); shift; done
[ $# -gt 0 ] || { echo "usage: view_same_bytes_test.sh REFERENCE MNK_VIEW SOURCE_DIR INPUT... -- [EMULATOR...]" >&2; exit 2; }
shift
emulator=("$@")
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs given" >&2; exit 2; }
if [ -z "$reference" ] || [ ! -x "$reference" ]; then
  echo "no reference mnk-view to compare with (configure with -DMNK_REFERENCE_VIEW=...)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one program in the given form on the input: its output, status and
# picture into files named by the side (reference or tested).
run() {
  local side=$1 input=$2 form=$3 status=0
  shift 3
  case $form in
    text) "$@" "$input" >"$work/$side.out" 2>"$work/$side.err" || status=$? ;;
    json) "$@" --json --svg "$work/$side.svg" "$input" >"$work/$side.out" 2>"$work/$side.err" ||
      status=$? ;;
  esac
  echo "$status" >"$work/$side.status"
}

compared=0
for input in "${inputs[@]}"; do
  [ -f "$input" ] || { echo "${input#"$source"/}: no such input" >&2; exit 1; }
  for form in text json; do
    rm -f "$work"/*.svg
    run reference "$input" "$form" "$reference"
    run tested "$input" "$form" "${emulator[@]}" "$view"
    for part in out err status svg; do
      [ -e "$work/reference.$part" ] || continue
      if ! cmp -s "$work/reference.$part" "$work/tested.$part"; then
        echo "${input#"$source"/} ($form): the $part differs"
        diff <(od -c "$work/reference.$part") <(od -c "$work/tested.$part") | head -20
        exit 1
      fi
    done
    compared=$((compared + 1))
  done
done
echo "$compared runs give the reference's bytes: text, JSON, SVG and status"

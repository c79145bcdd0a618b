#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The SVG picture of mnk-view: well-formed XML, rendered by librsvg without
# error, and byte for byte the picture committed for the README.
#   view_svg_test.sh MNK_VIEW SOURCE_DIR [EMULATOR...]
# started through the build's emulator words, if any.
set -euo pipefail
view=$1
source=$2
shift 2
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names="large-abscissas typical-lf repeated-abscissa zero-pivot degree-2"
for name in $names; do
  status=0
  "${emulator[@]}" "$view" --no-plot --svg "$work/$name.svg" "$source/examples/$name.in" >/dev/null || status=$?
  [ "$status" -le 1 ] || { echo "$name: exit status $status"; exit 1; }
done
cmp "$work/large-abscissas.svg" "$source/examples/large-abscissas.svg"
if ! command -v xmllint >/dev/null || ! command -v rsvg-convert >/dev/null; then
  echo "xmllint or rsvg-convert is not installed: the well-formedness check is skipped"
  exit 77
fi
for name in $names; do
  xmllint --noout "$work/$name.svg"
  rsvg-convert -o "$work/$name.png" "$work/$name.svg"
  [ -s "$work/$name.png" ] || { echo "$name: no PNG"; exit 1; }
done
echo "SVG pictures are well-formed, render, and match the committed one"

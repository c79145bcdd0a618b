#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows ZIP package, unpacks it, checks what it holds and runs
# the unpacked mnk.exe on an example through the emulator (the arguments
# after the first two).
set -euo pipefail
build=$1
source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=examples/typical-crlf

# 1. cpack -G ZIP: one file, mnk-<version>-win64.zip
(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null)
zip=$(ls "$work"/package/*.zip)
name=$(basename "$zip" .zip)
[[ $name =~ ^mnk-[0-9]+\.[0-9]+\.[0-9]+-win64$ ]] || { echo "unexpected name: $name.zip"; exit 1; }

# 2. one folder of that name, with the program and its documents
(cd "$work" && cmake -E tar xf "$zip")
for f in mnk.exe README.md mnk.txt $example.in $example.out; do
  [ -f "$work/$name/$f" ] || { echo "not in the package: $f"; exit 1; }
done
grep -q '^DIAGNOSTICS' "$work/$name/mnk.txt" || { echo "mnk.txt is not the rendered manual"; exit 1; }
if grep -q $'\b' "$work/$name/mnk.txt"; then echo "mnk.txt has overstrikes"; exit 1; fi
cmp "$work/$name/$example.out" "$source/$example.out"

# 3. the packaged program prints the example's bytes
"$@" "$work/$name/mnk.exe" <"$source/$example.in" >"$work/out"
cmp "$work/out" "$source/$example.out"
echo "the package runs the example: $name.zip"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each layer sees only itself and the layers below it: a file that includes
# a header of a layer above does not build with its layer's include root
# (the compiler does not find the header), and the control, a file that
# includes from below, builds.
#   layer_include_test.sh BUILD_DIR CONTROL_TARGET UPWARD_TARGET...
set -uo pipefail
build=$1
control=$2
shift 2
out=$(cmake --build "$build" --target "$control" 2>&1)
if [ $? -ne 0 ]; then
  echo "the control $control does not build:"
  echo "$out" | tail -20
  exit 1
fi
for target in "$@"; do
  if out=$(cmake --build "$build" --target "$target" 2>&1); then
    echo "$target builds: an include of a layer above is found"
    exit 1
  fi
  if ! echo "$out" | grep -Eq "No such file or directory|file not found"; then
    echo "$target fails, but not for a header it cannot find:"
    echo "$out" | tail -20
    exit 1
  fi
  echo "$target: $(echo "$out" | grep -Em1 "No such file or directory|file not found")"
done

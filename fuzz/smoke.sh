#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets in BUILD_DIR and runs each one for SECONDS (default
# 60) from a scratch copy of its committed corpus, so that nothing new is
# written into the repository. Fails when any target reports a finding; the
# input that caused it is kept in BUILD_DIR/fuzz-findings/.
#
# Usage: fuzz/smoke.sh BUILD_DIR [SECONDS]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

cmake -S "$here/.." -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DMNK_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j"${CI_JOBS:-$(nproc)}" --target mnk_dialogue_fuzz mnk_token_fuzz mnk_render_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

# The longest input each target looks at: the token reader takes 64 bytes,
# the renderer nine.
declare -A max_len=([mnk_dialogue_fuzz]=4096 [mnk_token_fuzz]=64 [mnk_render_fuzz]=9)

failed=()
for target in mnk_dialogue_fuzz mnk_token_fuzz mnk_render_fuzz; do
  mkdir "$work/$target"
  cp "$here/corpus/$target/"* "$work/$target/"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work/$target"; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "fuzz smoke runs: no findings"

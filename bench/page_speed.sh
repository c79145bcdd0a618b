#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's speed goals, checked by the page's own browser test with its
# timing checks on: its first screen within 300 ms of the load (the median
# of ten loads), a re-run after a degree change within 50 ms of the change
# (the largest example, and the largest dialogue), and the largest
# dialogue's report within 50 ms of its last Enter. Run it on a machine with
# nothing else to do; prints the load average beside the figures.
#   bench/page_speed.sh [BUILD_WASM_DIR]   (a WebAssembly build; web/node_modules from npm ci)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-wasm}")
status=0
for part in speed dialogue; do
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  MNK_PAGE_TIMING=check node "$root/web/page_test.mjs" "$build" "$root" "$part" || status=1
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's two speed goals, checked: its first screen within 300 ms of the
# load (the median of five loads) and the largest dialogue's report within
# 50 ms of the last Enter, by the page's own browser test with its timing
# checks on. Run it on a machine with nothing else to do; prints the load
# average beside the figures.
#   bench/page_speed.sh [BUILD_WASM_DIR]   (a WebAssembly build; web/node_modules from npm ci)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-wasm}")
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
MNK_PAGE_TIMING=check node "$root/web/page_test.mjs" "$build" "$root"

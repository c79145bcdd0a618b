#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders a man page and fails on any warning, or when a section or a word
# that the page must hold is missing.
#   man_page_test.sh PAGE "SECTION..." "WORD..."
set -euo pipefail
page=$1
sections=${2:-NAME SYNOPSIS DESCRIPTION INPUT OUTPUT EXIT_STATUS DIAGNOSTICS EXAMPLES NOTES}
words=${3:-EInOutError EInvalidOp EZeroDivide EOverflow ERangeError}
warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "groff warnings:"; echo "$warnings"; exit 1
fi
text=$(groff -man -Tutf8 -ww "$page" 2>/dev/null | sed 's/.\x08//g')
for section in $sections; do
  grep -q "^${section//_/ }" <<<"$text" || { echo "missing section: ${section//_/ }"; exit 1; }
done
for word in $words; do
  grep -q -- "$word" <<<"$text" || { echo "missing word: $word"; exit 1; }
done
echo "man page renders cleanly"

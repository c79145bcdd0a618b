#!/usr/bin/env bash
# Renders the man page and fails on any warning, or when a section is missing.
set -euo pipefail
page=$1
warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "groff warnings:"; echo "$warnings"; exit 1
fi
text=$(groff -man -Tutf8 -ww "$page" 2>/dev/null | sed 's/.\x08//g')
for section in NAME SYNOPSIS DESCRIPTION INPUT OUTPUT "EXIT STATUS" DIAGNOSTICS EXAMPLES NOTES; do
  grep -q "^$section" <<<"$text" || { echo "missing section: $section"; exit 1; }
done
for class in EInOutError EInvalidOp EZeroDivide EOverflow ERangeError; do
  grep -q "$class" <<<"$text" || { echo "missing failure class: $class"; exit 1; }
done
echo "man page renders cleanly"

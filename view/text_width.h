// SPDX-License-Identifier: MIT
// How wide a line of text is drawn in the SVG picture's sans-serif font:
// the sum of the characters' advance widths in a common sans-serif face,
// one of the wider ones, so that an estimate errs on the roomy side.
#pragma once

#include <string>

// The width of UTF-8 `text` at font size `size`, in the same unit; a
// character the table does not hold counts as wide as an "m".
double TextWidth(const std::string& text, double size);

// How far the face's glyphs reach below the baseline, as a fraction of the size.
inline constexpr double TextDescent = 0.236;
// How far its tallest glyphs (capitals, parentheses) reach above it.
inline constexpr double TextAscent = 0.93;

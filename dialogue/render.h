// SPDX-License-Identifier: MIT
// Rendering of the report's integer and real fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/extended_real.h"

inline constexpr int MaxFieldWidth = 255;
inline constexpr int MaxFieldDecimals = 216;

// A rendered field. The longest: a sign, 37 integer digits (the fixed form
// ends below 10^36 with a carry digit), a point and 216 decimals = 255, and a
// width of at most 255.
struct Field {
  static constexpr size_t Capacity = 256;
  char Text[Capacity];
  size_t Length;
};

// The decimal digits of the magnitude, "-" first when negative, padded on the
// left with spaces to `width`; a longer text is kept whole.
Field RenderInteger(int32_t value, int width);

// Fixed notation with `decimals` digits after the point, padded to `width`;
// magnitudes of 2^120 and above fall back to RenderScientific.
Field RenderFixed(ExtendedReal value, int width, int decimals);

// Exponent notation with max(2, min(18, width - 8)) significant digits. Meant
// for the magnitudes RenderFixed hands over (2^120 and above): values below 10
// are not normalised, so 0.001 gives " 0.001000E+0000".
Field RenderScientific(ExtendedReal value, int width);

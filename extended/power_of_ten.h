// SPDX-License-Identifier: MIT
// Scaling by powers of ten, built from three tables of rounded powers.
#pragma once

#include <cstdint>

#include "extended/extended_real.h"

// |n| below this is within the reach of ScaleByPowerOfTen: 512 * 10 = 5120.
inline constexpr int32_t ScaleLimit = 5120;

// value * 10^n for n >= 0, value / 10^-n for n < 0, for |n| < ScaleLimit.
// |n| = u + 32 v + 512 w; the value is multiplied (or divided) by 10^u, then by
// 10^(32 v) when v != 0, then by 10^(512 w) when w != 0, rounding each step.
ExtendedReal ScaleByPowerOfTen(ExtendedReal value, int32_t n);

// 10^k for k = 0..31, from the table (exact for k <= 27).
ExtendedReal SmallPowerOfTen(int k);

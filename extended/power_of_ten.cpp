// SPDX-License-Identifier: MIT
#include "extended/power_of_ten.h"

namespace {

#include "extended/power_of_ten_tables.inc"

ExtendedReal Apply(ExtendedReal value, const ExtendedBits& factor, bool multiply) {
  ExtendedReal f = ExtendedReal::FromBits(factor);
  return multiply ? value * f : value / f;  // division by the table entry, never a reciprocal
}

}  // namespace

// k indexes the table unchecked, so callers must keep it within 0..31.
ExtendedReal SmallPowerOfTen(int k) {
  return ExtendedReal::FromBits(kPowersSmall[k]);
}

ExtendedReal ScaleByPowerOfTen(ExtendedReal value, int32_t n) {
  if (n == 0) return value;
  const bool multiply = n > 0;
  const uint32_t m = multiply ? static_cast<uint32_t>(n) : 0u - static_cast<uint32_t>(n);
  // For n = -1000, m = 1000 gives u = 8, v = 15, w = 1: divide by 10^8, 10^480, then 10^512.
  const uint32_t u = m % 32, v = (m / 32) % 16, w = m / 512;
  value = Apply(value, kPowersSmall[u], multiply);
  // This table starts at 10^32, not 10^0, hence v - 1 and the skipped zero.
  if (v != 0) value = Apply(value, kPowersMedium[v - 1], multiply);
  if (w != 0) value = Apply(value, kPowersLarge[w - 1], multiply);
  return value;
}

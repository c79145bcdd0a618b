// SPDX-License-Identifier: MIT
// The unchecked arithmetic's way into the format for whole numbers, and the
// checked one, against the format's definition.
#include "extended/unchecked_real.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "extended/extended_real.h"

namespace {

// A whole number in the format by definition: the sign, the exponent of its
// leading one biased by 16383, the magnitude moved up to the integer bit;
// zero is +0.
ExtendedBits Widened(int64_t i) {
  if (i == 0) return {0, 0};
  const uint64_t magnitude = i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  const int lead = std::countl_zero(magnitude);
  return {static_cast<uint16_t>((i < 0 ? 0x8000 : 0) | (16383 + 63 - lead)), magnitude << lead};
}

// Every power of two and its neighbours, both signs, the ends of the range
// and a sweep of others: each widens exactly.
TEST(UncheckedReal, FromIntegerIsTheWholeNumberExactly) {
  std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::max(),
                                 std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::min() + 1, 999999999999999999};
  for (int k = 0; k < 63; ++k) {
    const int64_t power = int64_t{1} << k;
    for (const int64_t v : {power - 1, power, power + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  uint64_t state = 0x9E3779B97F4A7C15;
  for (int i = 0; i < 100000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    values.push_back(static_cast<int64_t>(state >> (state % 64)));
  }
  for (const int64_t v : values) {
    const ExtendedBits expected = Widened(v);
    const ExtendedBits fast = UncheckedReal::FromInteger(v).Bits();
    const ExtendedBits checked = ExtendedReal::FromInteger(v).Bits();
    ASSERT_EQ(fast.SignExponent, expected.SignExponent) << v;
    ASSERT_EQ(fast.Significand, expected.Significand) << v;
    ASSERT_EQ(checked.SignExponent, expected.SignExponent) << v;
    ASSERT_EQ(checked.Significand, expected.Significand) << v;
  }
}

}  // namespace

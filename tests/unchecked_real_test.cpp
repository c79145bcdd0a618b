// SPDX-License-Identifier: MIT
// The unchecked arithmetic's own ways into the format against the checked
// operations: the same bits.
#include "extended/unchecked_real.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "extended/extended_real.h"

namespace {

// Every power of two and its neighbours, both signs, the ends of the range
// and a sweep of others: a whole number widens exactly, its leading one moved
// up to the integer bit.
TEST(UncheckedReal, FromIntegerIsTheCheckedWidening) {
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
    const ExtendedBits got = UncheckedReal::FromInteger(v).Bits();
    const ExtendedBits expected = ExtendedReal::FromInteger(v).Bits();
    ASSERT_EQ(got.SignExponent, expected.SignExponent) << v;
    ASSERT_EQ(got.Significand, expected.Significand) << v;
  }
}

}  // namespace

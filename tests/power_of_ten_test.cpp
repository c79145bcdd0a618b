// SPDX-License-Identifier: MIT
#include "extended/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/test_support.h"

namespace {

void ExpectSameBits(ExtendedReal a, ExtendedReal b, int k) {
  EXPECT_EQ(a.Bits().SignExponent, b.Bits().SignExponent) << "10^" << k;
  EXPECT_EQ(a.Bits().Significand, b.Bits().Significand) << "10^" << k;
}

#if __LDBL_MANT_DIG__ == 64 && (defined(__x86_64__) || defined(__i386__))
// The reference: the C library's correctly rounded reading of "1e<k>" into
// the 80-bit long double, where the platform has it.
ExtendedReal Reference(int k) {
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", k);
  return ExtendedReal::FromBits(test::FromHardware(std::strtold(text, nullptr)));
}

TEST(PowerOfTen, EveryTableEntryIsTheNearestExtendedValue) {
#ifdef _WIN32
  GTEST_SKIP() << "the reference is the Linux C library's strtold; the table is the same "
                  "everywhere and checked on Linux";
#endif
  // Scaling 1 by a single table entry returns that entry unchanged.
  for (int k = 0; k < 32; ++k)
    ExpectSameBits(ScaleByPowerOfTen(ExtendedReal::FromInteger(1), k), Reference(k), k);
  for (int k = 32; k < 512; k += 32)
    ExpectSameBits(ScaleByPowerOfTen(ExtendedReal::FromInteger(1), k), Reference(k), k);
  for (int k = 512; k < 5120; k += 512)
    ExpectSameBits(ScaleByPowerOfTen(ExtendedReal::FromInteger(1), k), Reference(k), k);
}

#endif

TEST(PowerOfTen, ScalingRoundsAfterEachFactor) {
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  // 10^(-n) is formed by dividing by the table values in turn, each quotient
  // rounded: 1 / 10^3 / 10^32 for n = 35.
  const ExtendedReal stepwise = one / ScaleByPowerOfTen(one, 3) / ScaleByPowerOfTen(one, 32);
  ExpectSameBits(ScaleByPowerOfTen(one, -35), stepwise, -35);
  // Positive: 7 * 10^17 * 10^(32*2) * 10^512 for n = 17 + 64 + 512.
  const ExtendedReal seven = ExtendedReal::FromInteger(7);
  const ExtendedReal up =
      seven * ScaleByPowerOfTen(one, 17) * ScaleByPowerOfTen(one, 64) * ScaleByPowerOfTen(one, 512);
  ExpectSameBits(ScaleByPowerOfTen(seven, 593), up, 593);
  // n = 0 returns the value itself, negative zero included.
  EXPECT_TRUE(ScaleByPowerOfTen(-ExtendedReal(), 0).SignBit());
}

struct CombinedCase {
  int n;
  int u, v, w;  // |n| = u + 32 v + 512 w
};

TEST(PowerOfTen, CombinedStepsRoundInTheirOrder) {
  // Both the 32-step and the 512-step non-zero: the value meets 10^u, then
  // 10^(32 v), then 10^(512 w), each result rounded; division for negative n.
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  const ExtendedReal value = ExtendedReal::FromInteger(3);
  const CombinedCase cases[] = {
      {2000, 16, 14, 3},
      {-544, 0, 1, 1},
      {576, 0, 2, 1},
      {-3000, 24, 13, 5},
  };
  for (const CombinedCase& c : cases) {
    const ExtendedReal factors[3] = {ScaleByPowerOfTen(one, c.u), ScaleByPowerOfTen(one, 32 * c.v),
                                     ScaleByPowerOfTen(one, 512 * c.w)};
    ExtendedReal expected = value;
    for (const ExtendedReal& f : factors) expected = c.n > 0 ? expected * f : expected / f;
    ExpectSameBits(ScaleByPowerOfTen(value, c.n), expected, c.n);
  }
}

TEST(PowerOfTen, OverflowIsAFaultAndUnderflowIsNot) {
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  try {
    ScaleByPowerOfTen(ExtendedReal::FromInteger(2), 4932);
    ADD_FAILURE() << "2e4932 lies beyond the extended range";
  } catch (const ProgramFailure& f) {
    EXPECT_EQ(f.Kind, FailureKind::Overflow);
  }
  // 1e-5000 is below the smallest subnormal (about 3.6e-4951): zero, no fault.
  EXPECT_TRUE(ScaleByPowerOfTen(one, -5000) == ExtendedReal());
  // 1e-4940 is an extended subnormal: not zero, no fault.
  const ExtendedReal tiny = ScaleByPowerOfTen(one, -4940);
  EXPECT_FALSE(tiny == ExtendedReal());
  EXPECT_EQ(tiny.Bits().SignExponent, 0);
}

}  // namespace

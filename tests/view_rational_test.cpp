// SPDX-License-Identifier: MIT
// Exact rationals back to doubles and to decimal text. The expected values
// were worked out apart from the program, in exact rational arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/view_test_support.h"
#include "view/rational.h"

namespace {

using test::Hex;

// Sends exact GMP rationals through NearestDouble and SignificantText and compares each result, as
// text, with a table of expected strings. Each row carries the name of its edge, which is printed
// on a mismatch to tell which rounding rule broke. The tests share no state.
struct NearestCase {
  const char* edge;
  mpq_class value;
  const char* hex;
};

TEST(ViewRational, NearestDoubleRoundsOnceTiesToEven) {
  // Doubles from 2^53 to 2^54 are 2 apart, so 2^53 + 1 is a tie that goes down to 2^53, and 2^53 +
  // 3 one that goes up to 2^53 + 4. Rounding first to 64 bits would lose the added 2^-60 and turn
  // that row back into a tie.
  const NearestCase cases[] = {
      {"a third", Ratio(1, 3), "0x1.5555555555555p-2"},
      {"a tenth", Ratio(1, 10), "0x1.999999999999ap-4"},
      {"negative", Ratio(-2, 3), "-0x1.5555555555555p-1"},
      {"tie below an even significand", TwoTo(53) + 1, "0x1p+53"},
      {"tie above an odd significand", TwoTo(53) + 3, "0x1.0000000000002p+53"},
      {"just above a tie", TwoTo(53) + 1 + TwoTo(-60), "0x1.0000000000001p+53"},
      {"smallest subnormal", TwoTo(-1074), "0x0.0000000000001p-1022"},
      {"half the smallest subnormal: tie to zero", TwoTo(-1075), "0x0p+0"},
      {"three quarters of the smallest subnormal", 3 * TwoTo(-1076), "0x0.0000000000001p-1022"},
      {"largest double", TwoTo(1024) - TwoTo(971), "0x1.fffffffffffffp+1023"},
      {"tie past the largest double", TwoTo(1024) - TwoTo(970), "inf"},
  };
  for (const NearestCase& c : cases) EXPECT_EQ(Hex(NearestDouble(c.value)), c.hex) << c.edge;
}

struct TextCase {
  const char* edge;
  mpq_class value;
  const char* text;
};

TEST(ViewRational, SignificantTextIsCorrectlyRounded) {
  // The form has to be chosen after rounding: 199999999999999999/2 is 99999999999999999.5, whose
  // 17 nines carry to 10^17 and so need an exponent.
  const TextCase cases[] = {
      {"a third, of the rational not the double", Ratio(1, 3), "0.33333333333333333"},
      {"rounds up", Ratio(2, 3), "0.66666666666666667"},
      {"integer", 123, "123"},
      {"trailing zeros dropped", Ratio(-5, 2), "-2.5"},
      {"last fixed form below one", Ratio(1, 10000), "0.0001"},
      {"exponent form below 1e-4", Ratio(1, 100000), "1e-05"},
      {"exponent form from 1e17", mpq_class("100000000000000000"), "1e+17"},
      {"carry into the next power of ten", mpq_class("199999999999999999/2"), "1e+17"},
      {"tie to even", mpq_class("12345678901234565/10"), "1234567890123456.5"},
      {"zero", 0, "0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(SignificantText(c.value, 17), c.text) << c.edge;
  // No double holds this value exactly, so the tie exists only in the rational.
  EXPECT_EQ(SignificantText(mpq_class("123456789012345675/100000000000000000"), 17),
            "1.2345678901234568");  // a tie at the 17th digit: 7 is odd, so up
}

}  // namespace

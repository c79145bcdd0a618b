// SPDX-License-Identifier: MIT
// The correct digits of a double and of a printed field, and a field read
// as its decimal value.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/view_test_support.h"
#include "view/accuracy.h"

namespace {

// Pins down CorrectDigits, the floor of minus log10 of the relative error, with 0 as its lowest
// result and 17 for no error, and FieldValue, which turns a printed field into an exact fraction.
// The second test feeds the parsed field back into CorrectDigits, so the printed decimal itself is
// measured.
struct DigitsCase {
  const char* edge;
  double approx;
  mpq_class exact;
  int digits;
};

// The error is taken relative to the exact value: 1 misses 1000/999 by 1/999, which is exactly
// 1/1000 of it, so 3 digits.
TEST(ViewAccuracy, CorrectDigitsFloorTheLogRelativeError) {
  const DigitsCase cases[] = {
      {"equal", 0.5, Ratio(1, 2), 17},
      {"the double nearest a third", 1.0 / 3, Ratio(1, 3), 16},
      {"relative error exactly 10^-3", 1, Ratio(1000, 999), 3},
      {"just above 10^-3", 1, Ratio(1000, 999) + TwoTo(-40), 2},
      {"wrong by more than the value", 3, Ratio(1, 1), 0},
      {"against an exact zero", 1e-300, 0, 0},
      {"zero against zero", 0, 0, 17},
  };
  for (const DigitsCase& c : cases) EXPECT_EQ(CorrectDigits(c.approx, c.exact), c.digits) << c.edge;
}

struct FieldCase {
  const char* field;
  // Must be in lowest terms, since GMP's equality compares numerators and denominators as they
  // stand.
  mpq_class value;
  int digitsOfThird;  // against 1/3
};

TEST(ViewAdvice, PrintedFieldsReadAsDecimals) {
  const FieldCase cases[] = {
      {"     0.33333333", mpq_class(33333333, 100000000), 8},
      {"    -0.00000000", 0, 0},
      {"     0.00000073", mpq_class(73, 100000000), 0},
      {"1635349.03346318", mpq_class("81767451673159/50000000"), 0},  // 163534903346318 / 10^8
      {" 3.333333E-0001", mpq_class(3333333, 10000000), 7},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(FieldValue(c.field), c.value) << c.field;
    EXPECT_EQ(CorrectDigits(FieldValue(c.field), mpq_class(1, 3)), c.digitsOfThird) << c.field;
  }
}

}  // namespace

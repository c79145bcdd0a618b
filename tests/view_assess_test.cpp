// SPDX-License-Identifier: MIT
// The judgement: when the printed fields are not to be used as they stand,
// and the verdict in one word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/view_inputs.h"
#include "tests/view_test_support.h"
#include "view/thresholds.h"

namespace {

struct BoundCase {
  const char* edge;
  mpq_class exact, printed;
  std::vector<double> y;
  bool tooFar;
};

TEST(ViewAdvice, PrintedFitWarnsPastOnePercentPlusRounding) {
  // The allowance: exact / 100 + points * (2^-53 * the largest |y|)^2.
  const mpq_class rounding2 = 2 * TwoTo(-106);  // two ordinates of magnitude 1
  const BoundCase cases[] = {
      {"1 % plus rounding, exactly", 1, 1 + mpq_class(1, 100) + rounding2, {1, -1}, false},
      {"a hair past it", 1, 1 + mpq_class(1, 100) + rounding2 + TwoTo(-300), {1, -1}, true},
      {"rounding alone, exactly: an exact fit", 0, 1, {0x1p53}, false},
      {"a hair past rounding alone", 0, 1 + TwoTo(-100), {0x1p53}, true},
      {"1 % alone, exactly", 100, 101, {0}, false},
      {"a hair past 1 %", 100, 101 + TwoTo(-100), {0}, true},
  };
  for (const BoundCase& c : cases)
    EXPECT_EQ(PrintedFitTooFar(c.exact, c.printed, c.y), c.tooFar) << c.edge;
}

TEST(ViewAdvice, OnlyASignificantCoefficientMustKeepTwoDigitsInItsField) {
  // The large-abscissa cubic: a 3's field keeps no digit of 3.9e-17, but
  // the term is not significant (p = 1); a 2's field keeps none either, and
  // with p = 0.96 it is not significant.
  const Summary s = Of(LargeAbscissas);
  ASSERT_TRUE(s.Statistics);
  EXPECT_EQ(s.Coefficients[3].PrintedDigits, 0);
  EXPECT_GE(*s.Statistics->Coefficients[3].P, SignificanceLevel);
  EXPECT_FALSE(Has(PrintedWarningOf(s), "is significant")) << PrintedWarningOf(s);
  EXPECT_TRUE(Has(PrintedWarningOf(s), "more than rounding explains")) << PrintedWarningOf(s);
}

TEST(ViewAdvice, PrintedFieldsAtRoundingLevelRaiseNoAlarm) {
  // y = x / 10 as doubles: the fit's residuals are at rounding level, and
  // so are those of the printed 0.00000000 and 0.10000000, though their sum
  // of squares is more than 1 % above the exact one's.
  const Summary s = Of("5\n0 0\n1 0.1\n2 0.2\n3 0.3\n4 0.4\n1\n");
  ASSERT_TRUE(s.Solved);
  EXPECT_GT(s.PrintedFit->SumOfSquares, 1.01 * s.ExactFit->SumOfSquares);
  EXPECT_EQ(PrintedWarningOf(s), "");
  EXPECT_EQ(s.WeakestPrintedDigits, 16);  // 0.1 decimal against the double fit's 0.1
  EXPECT_FALSE(s.Rescaled);
}

struct WordCase {
  const char* edge;
  std::string input;
  const char* word;
  bool degreeRead;
};

TEST(ViewAdvice, VerdictWordAndTheDegreeClaimed) {
  const WordCase cases[] = {
      {"a good fit", "3\n0 1\n1 3\n2 5\n1\n", "trusted", true},
      {"weak digits", LargeAbscissas, "weak", true},
      {"repeated abscissa: singular and failing", "2\n2 1\n2 3\n1\n", "singular", true},
      {"a zero pivot of a regular system", "2\n2147483648 1\n2147483649 2\n1\n", "fails", true},
      {"a count refused: no degree read", "51\n", "refused", false},
      {"a degree refused", "2\n0 1\n1 2\n9\n", "refused", true},
      {"a malformed number", "1\n1,5 2\n0\n", "fails", true},
  };
  for (const WordCase& c : cases) {
    const Summary s = Of(c.input);
    EXPECT_EQ(WordOf(s), c.word) << c.edge;
    EXPECT_EQ(s.DegreeRead, c.degreeRead) << c.edge;
  }
  EXPECT_EQ(Of("51\n").WeakestPrintedDigits, 17) << "no coefficients";
}

}  // namespace

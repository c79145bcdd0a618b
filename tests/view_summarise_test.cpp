// SPDX-License-Identifier: MIT
// Whole inputs summarised: mnk's fit set against the exact one, its
// failures, and the residual figures. The expected exact values were worked
// out apart from the program, in exact rational arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/view_inputs.h"
#include "tests/view_test_support.h"

namespace {

using test::Hex;

// Runs whole input texts (a count, the points, then the degree) through Of and checks the Summary
// that comes back. A solved input is judged by comparing mnk's coefficients and printed fields
// with the exact fit; a failed one by its error class, message, explanation and the place of the
// malformed token. Exact figures can be present even where mnk fails, so the tests check the two
// sides separately. Optional parts and list sizes are mostly asserted first, since later lines
// dereference or index them.
TEST(ViewSummary, PointsOnADyadicPolynomialGiveItExactly) {
  // y = 1/2 + 3/4 x - 1/8 x^2 at x = -2 .. 3: every value is a short dyadic fraction.
  const Summary s = Of("6\n-2 -1.5\n-1 -0.375\n0 0.5\n1 1.125\n2 1.5\n3 1.625\n2\n");
  ASSERT_TRUE(s.Solved);
  ASSERT_EQ(s.Coefficients.size(), 3u);
  // Coefficients stand by rising power, the constant first. All three are dyadic, so these
  // literals are exact and the comparison needs no tolerance.
  const double expected[] = {0.5, 0.75, -0.125};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(s.Coefficients[k].IsExact) << k;
    EXPECT_EQ(s.Coefficients[k].Digits, 17) << k;
    EXPECT_EQ(Hex(s.Coefficients[k].Exact), Hex(expected[k])) << k;
    EXPECT_TRUE(s.Coefficients[k].FieldCorrect) << k;
  }
  // The curve passes through every point, so each residual is 0. The ordinates differ, which keeps
  // the total sum of squares above 0 and makes R² = 1 - 0 = 1.
  EXPECT_EQ(s.MnkFit->SumOfSquares, 0);
  EXPECT_EQ(*s.MnkFit->RSquared, 1);
  // Centring is offered as a remedy, so a fit that is already right must not carry one.
  EXPECT_FALSE(s.Centred);
  EXPECT_EQ(VerdictOf(s),
            "Every coefficient mnk computes is right to all 17 digits; every printed "
            "field is right.");
}

TEST(ViewSummary, LargeAbscissasLoseEveryDigit) {
  const Summary s = Of(LargeAbscissas);
  ASSERT_TRUE(s.Solved);
  ASSERT_EQ(s.Coefficients.size(), 4u);
  struct Expected {
    const char* field;
    const char* exactText;
    const char* exactHex;
  };
  // Field keeps its padding: it is right-aligned in 15 columns with 8 decimals, and the first one,
  // needing 16, simply runs wider.
  const Expected expected[] = {
      {"1635349.03346318", "1984630.3265731136", "0x1.e4876539a4babp+20"},
      {" -1465.03806570", "-1987.6526806522122", "-0x1.f0e9c58511fefp+10"},
      {"     0.23701411", "0.49766899766876398", "0x1.fd9cf114e1bb7p-2"},
      {"     0.00004333", "3.8862119082644368e-17", "0x1.66709594fc388p-55"},
  };
  for (size_t k = 0; k < 4; ++k) {
    const CoefficientRow& row = s.Coefficients[k];
    EXPECT_EQ(row.Field, expected[k].field) << k;
    EXPECT_EQ(ExactText(row), expected[k].exactText) << k;
    EXPECT_EQ(Hex(row.Exact), expected[k].exactHex) << k;
    // Digits measures closeness and does not count matching characters: the first field shares its
    // leading 1 with 1984630.3, yet is about 18 % off and scores 0.
    EXPECT_EQ(row.Digits, 0) << k;
    EXPECT_FALSE(row.FieldCorrect) << k;
  }
  // This is about 7.5e36, while a double carries only about 16 decimal digits, which is why
  // nothing survives in the normal equations.
  EXPECT_EQ(Hex(*s.Condition), "0x1.6a94ce48b535fp+122");
  EXPECT_EQ(Hex(s.ExactFit->SumOfSquares), "0x1.abbda49477cf5p-4");
  ASSERT_TRUE(s.Centred);
  EXPECT_EQ(s.Centred->Mean, 2005);
  // With the mean 2005 subtracted from the abscissas, the same data gives printed fields that are
  // all right.
  EXPECT_TRUE(s.Centred->FieldsCorrect);
  EXPECT_NE(VerdictOf(s).find("Do not trust this fit"), std::string::npos) << VerdictOf(s);
  EXPECT_NE(VerdictOf(s).find("Centre the abscissas: fit x - 2005 (their mean)"), std::string::npos)
      << VerdictOf(s);
  EXPECT_NE(VerdictOf(s).find("polynomial in (x - 2005)"), std::string::npos) << VerdictOf(s);
}

struct FailureCase {
  const char* name;
  std::string input;
  const char* className;
  const char* message;
  const char* explanationPart;
  int line, column;  // of the malformed token, 0 when there is none
  const char* token;
};

TEST(ViewSummary, FailuresOfMnkAreExplained) {
  // The first and third rows differ in what elimination leaves. Abscissas 2 and 2 give the matrix
  // [[2, 4], [4, 8]] with right side [4, 8], so the last step is 0 / 0, an invalid operation. For
  // 2^31 and 2^31 + 1 the pivot rounds to 0 but the right side does not, so it is a division by
  // zero.
  const FailureCase cases[] = {
      {"repeated abscissa: singular", "2\r\n2 1\r\n2 3\r\n1\r\n", "EInvalidOp",
       "Invalid floating point operation.",
       "singular (1 distinct abscissa for 2 coefficients), so there is no unique fit", 0, 0, ""},
      {"no points at all", "", "EInvalidOp", "Invalid floating point operation.",
       "there are no points", 0, 0, ""},
      // 2^31 and 2^31 + 1: the rounded sums leave a zero pivot; the exact system is regular.
      {"zero pivot of a regular system", "2\n2147483648 1\n2147483649 2\n1\n", "EZeroDivide",
       "Floating point division by zero.",
       "the exact normal matrix is regular: the zero comes from rounding in mnk's normal "
       "equations, which it solves without row exchanges. The exact solution is "
       "a 0 = -2147483647, a 1 = 1",
       0, 0, ""},
      {"malformed coordinate, CR LF", "2\r\n0 1\r\n  1,5 2\r\n1\r\n", "EInOutError",
       "Invalid numeric input.", "is not a number mnk reads", 3, 3, "1,5"},
      {"malformed coordinate, bare CR and LF", "2\n0 1\r1e 2\n1\n", "EInOutError",
       "Invalid numeric input.", "\"1e\" on line 3, column 1", 3, 1, "1e"},
      {"malformed count past the first input block", std::string(300, ' ') + "3y\n", "EInOutError",
       "Invalid numeric input.", "column 301", 1, 301, "3y"},
      // A token's bytes may be anything above 32: shown escaped, never raw.
      {"malformed bytes shown escaped", "1\n1\\\x7f\xff 2\n0\n", "EInOutError",
       "Invalid numeric input.", "\"1\\\\\\x7F\\xFF\" on line 2, column 1", 2, 1,
       "1\\\\\\x7F\\xFF"},
      {"count above the limit", "51\n", "ERangeError",
       "Number of points 51 is above the limit of 50.", "at most 50 points", 0, 0, ""},
      {"coordinate beyond the double range", "1\n1e400 1\n0\n", "EOverflow",
       "Floating point overflow.", "beyond the range of a double", 0, 0, ""},
  };
  for (const FailureCase& c : cases) {
    const Summary s = Of(c.input);
    ASSERT_TRUE(s.Failure) << c.name;
    EXPECT_FALSE(s.Solved) << c.name;
    EXPECT_EQ(s.Failure->Class, c.className) << c.name;
    EXPECT_EQ(s.Failure->Message, c.message) << c.name;
    EXPECT_NE(ExplanationOf(s).find(c.explanationPart), std::string::npos)
        << c.name << ": " << ExplanationOf(s);
    EXPECT_EQ(s.Failure->HaveToken, c.line != 0) << c.name;
    EXPECT_EQ(s.Failure->Line, c.line) << c.name;
    EXPECT_EQ(s.Failure->Column, c.column) << c.name;
    EXPECT_EQ(PrintableToken(s.Failure->Token), c.token) << c.name;
  }
}

// A statement reads every number of its line before it checks them (a pair,
// say): the view names the first malformed one, not a later one.
TEST(ViewSummary, NamesTheFirstOfSeveralMalformedTokens) {
  struct Case {
    const char* name;
    std::string input;
    int line, column;
    const char* token;
  };
  // The second number of a pair is often malformed too, so reporting the last bad token read would
  // fail these rows. Columns restart on each line: 200 blanks after the line break put p at column
  // 201, not 203.
  const Case cases[] = {
      {"both of a pair", "1\nx y\n0\n", 2, 1, "x"},
      {"both of a pair, after blanks", "1\n   1,5 2,5\n0\n", 2, 4, "1,5"},
      {"a pair split over two lines", "1\na\nb\n0\n", 2, 1, "a"},
      {"both of the second pair", "2\n0 1\n1e 1.5.3\n1\n", 3, 1, "1e"},
      {"the first of a pair valid, the second malformed", "1\n1 2x\n0\n", 2, 3, "2x"},
      {"three on a line, the rest discarded after the pair", "1\n- + x\n0\n", 2, 1, "-"},
      {"past the first input block", "1\n" + std::string(200, ' ') + "p q\n0\n", 2, 201, "p"},
  };
  for (const Case& c : cases) {
    const Summary s = Of(c.input);
    // Failure is tested before HaveToken is read through it, and the assertion stops the test
    // before the token is used.
    ASSERT_TRUE(s.Failure && s.Failure->HaveToken) << c.name;
    EXPECT_EQ(PrintableToken(s.Failure->Token), c.token) << c.name;
    EXPECT_EQ(s.Failure->Line, c.line) << c.name;
    EXPECT_EQ(s.Failure->Column, c.column) << c.name;
  }
}

TEST(ViewSummary, RegularZeroPivotStillHasItsExactSolution) {
  // The exact normal matrix is [[2, 2^32 + 1], [2^32 + 1, 2^63 + 2^32 + 1]], with determinant 1.
  // Its last entry needs 64 bits and a double has 53, so only exact arithmetic sees that the
  // matrix is regular.
  const Summary s = Of("2\n2147483648 1\n2147483649 2\n1\n");
  EXPECT_FALSE(s.Singular);
  ASSERT_EQ(s.ExactCoefficients.size(), 2u);
  // The line has slope 1 and passes through (2^31, 1), so the constant is 1 - 2^31 = -2147483647.
  EXPECT_EQ(s.ExactCoefficients[0], -2147483647.0);
  EXPECT_EQ(s.ExactCoefficients[1], 1.0);
  ASSERT_TRUE(s.Condition);
}

TEST(ViewAdvice, LargestResidualIsTheFirstPointAmongEquals) {
  // The mean 1/2 of 0 1 0 1 leaves residuals -1/2, 1/2, -1/2, 1/2.
  const Summary s = Of("4\n0 0\n1 1\n2 0\n3 1\n0\n");
  // LargestAt counts points from 1. All four magnitudes are equal, so a search that replaced its
  // maximum on equality would report point 4.
  EXPECT_EQ(s.ExactFit->LargestAt, 1);
  // The mean 2 / 4 is exact in binary, so mnk's residuals tie exactly as well and the same rule
  // decides.
  EXPECT_EQ(s.MnkFit->LargestAt, 1);
  EXPECT_EQ(s.ExactFit->LargestAbsolute, 0.5);
}

}  // namespace

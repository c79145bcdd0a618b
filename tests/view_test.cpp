// SPDX-License-Identifier: MIT
// mnk-view's summary: exact rationals back to doubles and decimal text, the
// correct digits, the exact fit, and whole inputs set against mnk's fit. The
// expected exact values were worked out apart from the program, in exact
// rational arithmetic by hand or by a separate script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/view_test_support.h"
#include "view/accuracy.h"
#include "view/exact_fit.h"
#include "view/rational.h"

namespace {

using test::Hex;

mpq_class Ratio(long n, long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return q;
}

struct NearestCase {
  const char* edge;
  mpq_class value;
  const char* hex;
};

TEST(ViewRational, NearestDoubleRoundsOnceTiesToEven) {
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
  EXPECT_EQ(SignificantText(mpq_class("123456789012345675/100000000000000000"), 17),
            "1.2345678901234568");  // a tie at the 17th digit: 7 is odd, so up
}

struct DigitsCase {
  const char* edge;
  double approx;
  mpq_class exact;
  int digits;
};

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

TEST(ViewExactFit, SolvesWithRowExchangesAndFindsSingularity) {
  // A zero in the first pivot place: only a row exchange solves it.
  const RationalMatrix a = {{0, 1}, {1, 0}};
  const auto solution = SolveExact(a, {3, 4});
  ASSERT_TRUE(solution);
  EXPECT_EQ((*solution)[0], 4);
  EXPECT_EQ((*solution)[1], 3);
  EXPECT_FALSE(SolveExact({{1, 2}, {2, 4}}, {1, 2}));
  EXPECT_FALSE(Inverse({{1, 2}, {2, 4}}));
  // [[2, 1], [1, 1]]^-1 = [[1, -1], [-1, 2]]: 1-norms 3 and 3.
  const auto inverse = Inverse({{2, 1}, {1, 1}});
  ASSERT_TRUE(inverse);
  EXPECT_EQ(OneNorm(*inverse), 3);
  EXPECT_EQ((*inverse)[1][1], 2);
  // Two points 0 and 2: sums 2, 2, 4 in the matrix.
  const ExactSystem s = NormalEquations(ScalePoints({0, 2}, {1, 5}), 2);
  EXPECT_EQ(s.Normal[0][0], 2);
  EXPECT_EQ(s.Normal[0][1], 2);
  EXPECT_EQ(s.Normal[1][1], 4);
  EXPECT_EQ(s.Rhs[1], 10);
}

// A value of the kinds the fit meets: small whole numbers (repeated, so that
// some systems are singular), short decimals, and doubles of any significand
// with a binary exponent within +-range.
double RandomValue(std::mt19937_64& rng, int range) {
  switch (rng() % 4) {
    case 0:
      return static_cast<double>(static_cast<int>(rng() % 7) - 3);
    case 1:
      return static_cast<double>(static_cast<int>(rng() % 20001) - 10000) / 100;
    default: {
      const double fraction = std::ldexp(static_cast<double>(rng() >> 11), -53);
      const int exponent = static_cast<int>(rng() % static_cast<unsigned>(2 * range + 1)) - range;
      return (rng() & 1 ? -1 : 1) * std::ldexp(fraction, exponent);
    }
  }
}

TEST(ViewExactFit, WholeNumberWayAgreesWithThePlainRationalWay) {
  // The solution, the inverse's diagonal and the condition number from the
  // fraction-free elimination of the whole-number system, against Gaussian
  // and Gauss-Jordan elimination of the rational normal equations, on random
  // points: abscissas within 2^+-60 (every tenth set within 2^+-1000, as
  // 1e-222 beside 1e308), ordinates within 2^+-1000, 0 to 12 points, degree
  // 0 to 5.
  std::mt19937_64 rng(0x5EED21);
  int regular = 0, singular = 0;
  for (int set = 0; set < 300; ++set) {
    const int xRange = set % 10 == 9 ? 1000 : 60;
    const size_t count = rng() % 13;
    const int terms = static_cast<int>(rng() % 6) + 1;
    std::vector<double> x, y;
    for (size_t p = 0; p < count; ++p) {
      x.push_back(RandomValue(rng, xRange));
      y.push_back(RandomValue(rng, 1000));
    }
    const ScaledPoints points = ScalePoints(x, y);
    const WholeSystem whole = WholeNormalEquations(points, terms);
    const ExactSystem plain = NormalEquations(points, terms);
    const auto solution = SolveNormalEquations(whole);
    const auto plainSolution = SolveExact(plain.Normal, plain.Rhs);
    const auto inverse = InvertNormalEquations(whole);
    const auto plainInverse = Inverse(plain.Normal);
    ASSERT_EQ(solution.has_value(), plainSolution.has_value()) << "set " << set;
    ASSERT_EQ(inverse.has_value(), plainInverse.has_value()) << "set " << set;
    if (!solution) {
      ++singular;
      continue;
    }
    ++regular;
    EXPECT_EQ(*solution, *plainSolution) << "set " << set;
    for (size_t k = 0; k < inverse->Diagonal.size(); ++k)
      EXPECT_EQ(inverse->Diagonal[k], (*plainInverse)[k][k]) << "set " << set << ", k " << k;
    EXPECT_EQ(Hex(inverse->Condition),
              Hex(NearestDouble(OneNorm(plain.Normal) * OneNorm(*plainInverse))))
        << "set " << set;
  }
  EXPECT_GT(regular, 150);
  EXPECT_GT(singular, 20);
}

TEST(ViewExactFit, ResidualsAreExactOverScaledPoints) {
  // p(x) = 1 + 3/2 x at (0, 1), (1, 3), (2, 4): residuals 0, 1/2, 0; the
  // ordinates' mean is 8/3, so the total sum of squares is 25/9 + 1/9 + 16/9.
  const ExactResiduals r = Residuals({1, Ratio(3, 2)}, ScalePoints({0, 1, 2}, {1, 3, 4}));
  EXPECT_EQ(r.SumOfSquares, Ratio(1, 4));
  EXPECT_EQ(r.TotalSumOfSquares, Ratio(14, 3));
  EXPECT_EQ(r.Largest, Ratio(1, 2));
  EXPECT_EQ(r.LargestAt, 1u);
  // Fractional and negative abscissas and ordinates: p(x) = x / 2 at (1/2, 1/4)
  // and (-3/2, 3) leaves 0 and 15/4.
  const ExactResiduals f = Residuals({0, Ratio(1, 2)}, ScalePoints({0.5, -1.5}, {0.25, 3}));
  EXPECT_EQ(f.SumOfSquares, Ratio(225, 16));
  ASSERT_EQ(f.PerPoint.size(), 2u);
  EXPECT_EQ(f.PerPoint[0], 0.0);
  EXPECT_EQ(f.PerPoint[1], 3.75);
  // A double far from 1 in either direction scales without loss.
  const ScaledPoints wide = ScalePoints({0x1p-1074, 0x1p1000}, {-0.0, 1});
  EXPECT_EQ(wide.XShift, 1074u);
  EXPECT_EQ(mpq_class(wide.X[1], 1) / TwoTo(1074), TwoTo(1000));
}

TEST(ViewSummary, PointsOnADyadicPolynomialGiveItExactly) {
  // y = 1/2 + 3/4 x - 1/8 x^2 at x = -2 .. 3: every value is a short dyadic fraction.
  const Summary s = Of("6\n-2 -1.5\n-1 -0.375\n0 0.5\n1 1.125\n2 1.5\n3 1.625\n2\n");
  ASSERT_TRUE(s.Solved);
  ASSERT_EQ(s.Coefficients.size(), 3u);
  const double expected[] = {0.5, 0.75, -0.125};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(s.Coefficients[k].IsExact) << k;
    EXPECT_EQ(s.Coefficients[k].Digits, 17) << k;
    EXPECT_EQ(Hex(s.Coefficients[k].Exact), Hex(expected[k])) << k;
    EXPECT_TRUE(s.Coefficients[k].FieldCorrect) << k;
  }
  EXPECT_EQ(s.MnkFit->SumOfSquares, 0);
  EXPECT_EQ(*s.MnkFit->RSquared, 1);
  EXPECT_FALSE(s.Centred);
  EXPECT_EQ(VerdictOf(s),
            "Every coefficient mnk computes is right to all 17 digits; every printed "
            "field is right.");
}

// x = 2000 .. 2010, y = 0.5 t^2 + 3 t + 1 -+ 0.1 with t = x - 2000, degree 3.
const char LargeAbscissas[] =
    "11\n2000 0.9\n2001 4.6\n2002 8.9\n2003 14.6\n2004 20.9\n2005 28.6\n2006 36.9\n"
    "2007 46.6\n2008 56.9\n2009 68.6\n2010 80.9\n3\n\n";

TEST(ViewSummary, LargeAbscissasLoseEveryDigit) {
  const Summary s = Of(LargeAbscissas);
  ASSERT_TRUE(s.Solved);
  ASSERT_EQ(s.Coefficients.size(), 4u);
  struct Expected {
    const char* field;
    const char* exactText;
    const char* exactHex;
  };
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
    EXPECT_EQ(row.Digits, 0) << k;
    EXPECT_FALSE(row.FieldCorrect) << k;
  }
  EXPECT_EQ(Hex(*s.Condition), "0x1.6a94ce48b535fp+122");
  EXPECT_EQ(Hex(s.ExactFit->SumOfSquares), "0x1.abbda49477cf5p-4");
  ASSERT_TRUE(s.Centred);
  EXPECT_EQ(s.Centred->Mean, 2005);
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
    ASSERT_TRUE(s.Failure && s.Failure->HaveToken) << c.name;
    EXPECT_EQ(s.Failure->Token, c.token) << c.name;
    EXPECT_EQ(s.Failure->Line, c.line) << c.name;
    EXPECT_EQ(s.Failure->Column, c.column) << c.name;
  }
}

TEST(ViewInput, TellsTheLineAndColumnOfAMalformedTokenAfterAnyReads) {
  // Lines of blanks, then a token that is read in pieces of every size: the
  // place is kept although the input before it is not.
  std::string input;
  for (int line = 0; line < 40; ++line) input += std::string(20, ' ') + (line % 2 ? "\r\n" : "\n");
  input += "   " + std::string(60, '9') + "x\n";  // 61 bytes of token, malformed
  for (size_t chunk : {1, 7, 64, 128}) {
    ViewInput in(input, chunk);
    const Summary s = Summarise(in);
    ASSERT_TRUE(s.Failure) << chunk;
    EXPECT_EQ(s.Failure->Line, 41) << chunk;
    EXPECT_EQ(s.Failure->Column, 4) << chunk;
    EXPECT_EQ(PrintableToken(s.Failure->Token), std::string(32, '9'))
        << chunk;  // a count: 32 bytes at most
  }
}

TEST(ViewSummary, RegularZeroPivotStillHasItsExactSolution) {
  const Summary s = Of("2\n2147483648 1\n2147483649 2\n1\n");
  EXPECT_FALSE(s.Singular);
  ASSERT_EQ(s.ExactCoefficients.size(), 2u);
  EXPECT_EQ(s.ExactCoefficients[0], -2147483647.0);
  EXPECT_EQ(s.ExactCoefficients[1], 1.0);
  ASSERT_TRUE(s.Condition);
}

}  // namespace

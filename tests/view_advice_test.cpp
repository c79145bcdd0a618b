// SPDX-License-Identifier: MIT
// The verdict's rules and its advice: the weak-fit threshold, the tie rules,
// the centred retry, the lower degree under the partial F test, the digits
// of the printed fields and their warning, rescaling, and the tokens of the
// proposals' dialogue texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/view_test_support.h"
#include "view/accuracy.h"
#include "view/advice.h"
#include "view/json_report.h"
#include "view/thresholds.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// x = 100 .. 110, y a cubic of magnitude 1e-6 or 1e-4, degree 3: mnk's
// weakest coefficient, a 3, keeps exactly 6 digits in the one and 5 in the
// other, every field right in both.
const char SixDigits[] =
    "11\n100 1e-06\n101 1.72e-06\n102 2.84e-06\n103 4.31e-06\n104 6.23e-06\n105 8.5e-06\n"
    "106 1.122e-05\n107 1.434e-05\n108 1.781e-05\n109 2.173e-05\n110 2.6e-05\n3\n\n";
const char FiveDigits[] =
    "11\n100 0.0001\n101 0.000172\n102 0.000284\n103 0.000431\n104 0.000623\n105 0.00085\n"
    "106 0.001122\n107 0.001434\n108 0.001781\n109 0.002173\n110 0.0026\n3\n\n";
// The same large-abscissa cubic as examples/large-abscissas.in.
const char LargeAbscissas[] =
    "11\n2000 0.9\n2001 4.6\n2002 8.9\n2003 14.6\n2004 20.9\n2005 28.6\n2006 36.9\n"
    "2007 46.6\n2008 56.9\n2009 68.6\n2010 80.9\n3\n\n";
// A quadratic of magnitude 1e9 at x = -5 .. 5 (mean 0): mnk's doubles have
// 15 digits, but the first two fields are wrong.
const char MeanZero[] =
    "11\n-5 17000000000.37\n-4 11000000000.74\n-3 6400000000.0\n-2 3200000000.37\n"
    "-1 1400000000.74\n0 1000000000.0\n1 2000000000.37\n2 4400000000.74\n3 8200000000.0\n"
    "4 13400000000.37\n5 20000000000.74\n2\n\n";
const char MeanOne[] =
    "11\n-4 17000000000.37\n-3 11000000000.74\n-2 6400000000.0\n-1 3200000000.37\n"
    "0 1400000000.74\n1 1000000000.0\n2 2000000000.37\n3 4400000000.74\n4 8200000000.0\n"
    "5 13400000000.37\n6 20000000000.74\n2\n\n";
// A line with noise at x = 2000 .. 2010, fitted with degree 2: the square
// term is noise, and mnk's fit of it is weak.
const char NoisySquare[] =
    "11\n2000 1.1\n2001 2.9\n2002 5.05\n2003 6.95\n2004 9.0\n2005 11.1\n2006 12.9\n"
    "2007 15.05\n2008 16.95\n2009 19.02\n2010 20.98\n2\n\n";
// A constant with noise at x = 10^8 .. 10^8 + 7, fitted with degree 1.
const char NoisyConstant[] =
    "8\n100000000 5.1\n100000001 4.9\n100000002 5.05\n100000003 4.95\n100000004 5.0\n"
    "100000005 5.02\n100000006 4.98\n100000007 5.0\n1\n\n";

// y = 1 + x + x² + x³ + x⁴ + x⁵ at x = 0 .. 20, degree 5: residual sum of squares 0.
std::string ExactQuintic() {
  std::string text = "21\n";
  for (long x = 0; x <= 20; ++x)
    text += std::to_string(x) + " " +
            std::to_string(1 + x + x * x + x * x * x + x * x * x * x + x * x * x * x * x) + "\n";
  return text + "5\n\n";
}

// A deflection against a load, degree 2, 40 points: the loads 150000 ..
// 3000000 twice, the deflections a quadratic with a small deterministic
// scatter, to 5 decimals, as a calibration data set has them.
std::string Deflection() {
  std::string text = "40\n";
  for (int i = 1; i <= 40; ++i) {
    const double x = 150000.0 * ((i - 1) % 20 + 1);
    const double e = ((i * 37) % 11 - 5) * 4e-5;
    const double y =
        6.73565789473684E-04 + 7.32059160401003E-07 * x + -3.16081871345029E-15 * x * x + e;
    char line[64];
    std::snprintf(line, sizeof line, "%.0f %.5f\n", x, y);
    text += line;
  }
  return text + "2\n\n";
}

struct RuleCase {
  const char* edge;
  std::string input;
  bool distrusted;  // the verdict says not to trust the fit
  bool centred, lower;
  int lowerDegree;
  const char* verdictPart;  // "" for none
};

TEST(ViewAdvice, VerdictRules) {
  const RuleCase cases[] = {
      {"exactly 6 digits, every field right: not weak", SixDigits, false, false, false, 0,
       "The weakest coefficient, a 3, has 6 correct digits; every printed field is right"},
      {"5 digits: weak", FiveDigits, true, true, true, 2, "a 3, has 5 correct digits"},
      {"weakest among equals: the lowest power", LargeAbscissas, true, true, false, 0,
       "the weakest coefficient, a 0, has 0 correct digits"},
      {"mean 0: no centred retry", MeanZero, true, false, false, 0, "printed fields of a 0"},
      {"mean 1: a centred retry", MeanOne, true, true, false, 0, "fit x - 1 (their mean)"},
      {"the exact quintic: never a lower degree", ExactQuintic(), true, true, false, 0, ""},
      {"a square term of noise: degree 1", NoisySquare, true, true, true, 1,
       "lower the degree to 1: the terms dropped are jointly not significant"},
      {"a slope of noise: degree 0", NoisyConstant, true, true, true, 0, "lower the degree to 0"},
  };
  for (const RuleCase& c : cases) {
    const Summary s = Of(c.input);
    ASSERT_TRUE(s.Solved) << c.edge;
    EXPECT_EQ(Has(VerdictOf(s), "Do not trust this fit"), c.distrusted)
        << c.edge << ": " << VerdictOf(s);
    EXPECT_EQ(s.Centred.has_value(), c.centred) << c.edge;
    ASSERT_EQ(s.Lower.has_value(), c.lower) << c.edge << ": " << VerdictOf(s);
    const nlohmann::json json = nlohmann::json::parse(JsonReport(s, Assess(s)));
    EXPECT_EQ(!json["lower_degree"].is_null(), c.lower) << c.edge;
    if (c.lower) {
      EXPECT_EQ(s.Lower->Degree, c.lowerDegree) << c.edge;
      EXPECT_GE(s.Lower->P, SignificanceLevel) << c.edge;
    }
    EXPECT_TRUE(Has(VerdictOf(s), c.verdictPart)) << c.edge << ": " << VerdictOf(s);
  }
  // The tie among equals is real: every coefficient there has 0 digits.
  for (const CoefficientRow& row : Of(LargeAbscissas).Coefficients) EXPECT_EQ(row.Digits, 0);
  EXPECT_EQ(Of(SixDigits).WeakestDigits, 6);
  EXPECT_EQ(Of(FiveDigits).WeakestDigits, 5);
}

TEST(ViewAdvice, LargestResidualIsTheFirstPointAmongEquals) {
  // The mean 1/2 of 0 1 0 1 leaves residuals -1/2, 1/2, -1/2, 1/2.
  const Summary s = Of("4\n0 0\n1 1\n2 0\n3 1\n0\n");
  EXPECT_EQ(s.ExactFit->LargestAt, 1);
  EXPECT_EQ(s.MnkFit->LargestAt, 1);
  EXPECT_EQ(s.ExactFit->LargestAbsolute, 0.5);
}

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

TEST(ViewAdvice, PrintedFieldsOfTheDeflectionFitWarnAndRescale) {
  const Summary s = Of(Deflection());
  ASSERT_TRUE(s.Solved);
  // mnk's doubles are good; its fields keep 5, 2 and 0 digits of them.
  EXPECT_GE(s.WeakestDigits, 11);
  EXPECT_TRUE(s.AllFieldsCorrect);
  ASSERT_EQ(s.Coefficients.size(), 3u);
  EXPECT_EQ(s.Coefficients[0].PrintedDigits, 5);
  EXPECT_EQ(s.Coefficients[1].PrintedDigits, 2);
  EXPECT_EQ(s.Coefficients[2].PrintedDigits, 0);
  EXPECT_EQ(s.WeakestPrintedDigits, 0);
  EXPECT_TRUE(Has(PrintedWarningOf(s), "more than rounding explains")) << PrintedWarningOf(s);
  EXPECT_TRUE(Has(PrintedWarningOf(s), "a 2 is significant")) << PrintedWarningOf(s);
  EXPECT_GT(s.PrintedFit->SumOfSquares, 1000 * s.ExactFit->SumOfSquares);
  EXPECT_EQ(WordOf(s), "weak");
  // Loads times 1e-6 and deflections times 10 give fields of 6 digits or more.
  ASSERT_TRUE(s.Rescaled);
  EXPECT_EQ(s.Rescaled->XPower, -6);
  EXPECT_EQ(s.Rescaled->YPower, 1);
  EXPECT_EQ(s.Rescaled->XScale, 1e-6);
  EXPECT_EQ(s.Rescaled->YScale, 10);
  EXPECT_GE(s.Rescaled->WeakestPrintedDigits, TrustedDigits);
  EXPECT_EQ(s.Rescaled->Input.substr(0, 19), "40\n0.150000 1.1037\n");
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

struct FieldCase {
  const char* field;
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

struct MoveCase {
  const char* token;
  int places;
  const char* moved;
};

TEST(ViewAdvice, TokensWithTheirDecimalPointMoved) {
  const std::string longest(64, '1');
  const MoveCase cases[] = {
      {"150000", -6, "0.150000"},
      {"3000000", -6, "3.000000"},
      {"0.11037", 1, "1.1037"},
      {"-0.5", 2, "-50"},
      {"+.5", 1, "+5"},
      {"5.", -1, "0.5"},
      {"007", -1, "0.7"},
      {"12", 3, "12000"},
      {"1.5e3", -6, "0.0000015e3"},
      {"-2.5E-1", 1, "-25E-1"},
      {"e5", 3, "e5"},
      {".", -2, "."},
      {longest.c_str(), -10, ""},  // 65 bytes: more than a token holds
      {longest.c_str(), 0, longest.c_str()},
  };
  for (const MoveCase& c : cases)
    EXPECT_EQ(MovedPoint(c.token, c.places), c.moved) << c.token << " by " << c.places;
}

struct ReadBackCase {
  double value;
  const char* text;
};

TEST(ViewAdvice, CentredValuesAreWrittenSoThatMnkReadsThemBack) {
  const ReadBackCase cases[] = {
      {0.1, "0.1"},
      {-5, "-5"},
      {2005, "2005"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1e-5, "1e-05"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0x1p-1074, "5e-324"},
  };
  for (const ReadBackCase& c : cases) EXPECT_EQ(ReadBackText(c.value), c.text) << c.text;
}

}  // namespace

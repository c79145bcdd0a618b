// SPDX-License-Identifier: MIT
// The advice: when centring and a lower degree are offered (and what the
// verdict then says), rescaling for fields that lose digits, and the tokens
// of the proposals' dialogue texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/test_support.h"
#include "tests/view_inputs.h"
#include "tests/view_test_support.h"
#include "view/advice.h"
#include "view/json_report.h"
#include "view/thresholds.h"

namespace {

// Runs whole inputs through Of to a Summary and checks which remedies it offers and what its texts
// say about them, then checks the two text helpers on their own. Centring and a lower degree are
// optional members, present only when offered, and the verdict and the JSON report have to agree
// with them. The rescaling test uses one long fit whose doubles are good while its printed fields
// are not.
struct RuleCase {
  const char* edge;
  std::string input;
  bool distrusted;  // the verdict says not to trust the fit
  bool centred, lower;
  // Compared only where lower is true; the 0 in the other rows is a filler, while in the last row
  // it is a real degree.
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
    // Fatal on a mismatch, because the block below dereferences s.Lower.
    ASSERT_EQ(s.Lower.has_value(), c.lower) << c.edge << ": " << VerdictOf(s);
    // The report must write the lower_degree key even when nothing is offered, as null: json is
    // const, and indexing a const object with an absent key is undefined in this library.
    const nlohmann::json json = nlohmann::json::parse(JsonReport(s, Assess(s)));
    EXPECT_EQ(!json["lower_degree"].is_null(), c.lower) << c.edge;
    if (c.lower) {
      EXPECT_EQ(s.Lower->Degree, c.lowerDegree) << c.edge;
      // The offered degree must be one whose dropped terms are jointly not significant, so its
      // p-value may not fall below the level.
      EXPECT_GE(s.Lower->P, SignificanceLevel) << c.edge;
    }
    EXPECT_TRUE(Has(VerdictOf(s), c.verdictPart)) << c.edge << ": " << VerdictOf(s);
  }
  // The tie among equals is real: every coefficient there has 0 digits.
  for (const CoefficientRow& row : Of(LargeAbscissas).Coefficients) EXPECT_EQ(row.Digits, 0);
  // Guards the inputs: the first two rows test the edge between trusted and weak only while these
  // really have 6 and 5 digits.
  EXPECT_EQ(Of(SixDigits).WeakestDigits, 6);
  EXPECT_EQ(Of(FiveDigits).WeakestDigits, 5);
}

TEST(ViewAdvice, PrintedFieldsOfTheDeflectionFitWarnAndRescale) {
  const Summary s = Of(Deflection());
  ASSERT_TRUE(s.Solved);
  // mnk's doubles are good; its fields keep 5, 2 and 0 digits of them.
  EXPECT_GE(s.WeakestDigits, 11);
  // Holds together with the 0 digits of a 2 below: a field may be printed correctly and still
  // carry too few digits to use.
  EXPECT_TRUE(s.AllFieldsCorrect);
  // Fatal, since the next lines index the three coefficients.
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
  // The powers are decimal places to move, so -6 goes with the scale 1e-6 and 1 with the scale 10.
  EXPECT_EQ(s.Rescaled->XPower, -6);
  EXPECT_EQ(s.Rescaled->YPower, 1);
  // An exact comparison of doubles: a scale built up by repeated multiplication with 0.1 could
  // miss it in the last bits.
  EXPECT_EQ(s.Rescaled->XScale, 1e-6);
  EXPECT_EQ(s.Rescaled->YScale, 10);
  EXPECT_GE(s.Rescaled->WeakestPrintedDigits, TrustedDigits);
  // The 19 bytes are the count line and the first point. The zeros in 0.150000 show that the point
  // was moved in the token's text; printing a product would lose them.
  EXPECT_EQ(s.Rescaled->Input.substr(0, 19), "40\n0.150000 1.1037\n");
}

struct MoveCase {
  const char* token;
  int places;
  const char* moved;
};

// Only the digits before an exponent change: 1.5e3 moved by -6 keeps its e3. Gaps are filled with
// zeros, needless leading zeros go, a sign stays, and a token without digits comes back as it was.
TEST(ViewAdvice, TokensWithTheirDecimalPointMoved) {
  // Has to outlive the table, whose rows keep pointers into it. Moving its point by -10 leaves 54
  // digits, a point and 10 digits, 65 bytes in all.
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

// The text has as many digits as the double needs: 16 for 1.0 / 3, but 17 for 0.1 + 0.2, which
// would otherwise read back as 0.3. Comparing texts also tells -0 from 0, which compare equal as
// doubles.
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

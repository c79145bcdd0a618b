// SPDX-License-Identifier: MIT
// The words: each sentence from a summary and a judgement made here, so that
// what is said follows the judgement alone.
#include <gtest/gtest.h>

#include <string>

#include "view/words.h"

namespace {

// Builds summaries and assessments by hand, without running a fit, and compares the resulting
// sentences in full, so a change to a tested wording fails here. Row supplies coefficient rows
// whose exact and printed digit counts are equal. Within a test the same objects are altered step
// by step, so each expectation depends on the assignments before it.
CoefficientRow Row(int power, const char* field, int digits, bool fieldCorrect) {
  CoefficientRow row;
  row.Power = power;
  row.Field = field;
  row.HaveExact = true;
  row.Digits = digits;
  row.FieldCorrect = fieldCorrect;
  row.PrintedDigits = digits;
  return row;
}

TEST(ViewWords, TheVerdictSaysWhatTheJudgementDecided) {
  Summary s;
  s.PointCount = 5;
  s.Degree = 1;
  s.Solved = true;
  s.Coefficients = {Row(0, "     1.00000000", 17, true), Row(1, "     0.00000300", 3, false)};
  s.WeakestDigits = 3;
  s.WeakestPrintedDigits = 17;
  Assessment a;
  a.Case = VerdictCase::Judged;
  a.Weak = true;
  a.WeakestCoefficient = 1;
  a.WrongFields = {1};
  EXPECT_EQ(VerdictText(s, a),
            "Do not trust this fit: the weakest coefficient, a 1, has 3 correct digits; the "
            "printed field of a 1 is wrong.");
  // The same facts judged not weak, with the fields losing digits: the words follow.
  a.Weak = false;
  // Row 0 still has FieldCorrect true, yet the sentence must call a 0 wrong: the list in the
  // assessment decides, not the rows.
  a.WrongFields = {0, 1};
  a.FieldsLoseDigits = true;
  a.WeakestField = 0;
  // The rows hold 17 and 3 printed digits, so the 1 in the sentence can come only from this
  // summary value; it also exercises the singular "digit".
  s.WeakestPrintedDigits = 1;
  EXPECT_EQ(VerdictText(s, a),
            "The weakest coefficient, a 1, has 3 correct digits; the printed fields of a 0 and "
            "a 1 are wrong. The weakest printed field, a 0, keeps 1 correct digit of its "
            "coefficient.");
}

TEST(ViewWords, WarningsAbsencesAndFailures) {
  Summary s;
  s.Failure = FailureFacts{};
  s.Failure->Detail = 51;
  Assessment a;
  // Each entry gives the code, the power, p and the digits kept: 2, 0.0012, 1 becomes "a 2", "p =
  // 0.0012", "1 correct digit". The second entry's 0 takes the plural.
  a.Warnings = {{WarningCode::SignificantFieldLoses, 2, 0.0012, 1},
                {WarningCode::SignificantFieldLoses, 3, 0.04, 0}};
  EXPECT_EQ(PrintedWarningText(s, a),
            "a 2 is significant (p = 0.0012) but keeps 1 correct digit in its field; a 3 is "
            "significant (p = 0.04) but keeps 0 correct digits in its field");
  a.Absent = {Absence::EqualOrdinates, Absence::DegreeZero};
  EXPECT_EQ(AbsentText(a),
            "every ordinate is the same, so R² and adjusted R² do not exist; degree 0 has no "
            "term beyond the constant for F to test");
  EXPECT_EQ(AbsentText(Assessment{}), "");
  a.Case = VerdictCase::ReadingFails;
  a.Cause = FailureCause::TooManyPoints;
  // The refused count, 51, is the Detail set on the failure at the start of the test.
  EXPECT_EQ(VerdictText(s, a),
            "mnk fails while reading: mnk holds at most 50 points and refuses the count 51.");
  // The assessment still carries a cause, but a summary without a failure must yield empty text.
  EXPECT_EQ(FailureExplanation(Summary{}, a), "") << "no failure, no explanation";
}

TEST(ViewWords, ATokenIsShownSafely) {
  EXPECT_EQ(PrintableToken("1,5"), "1,5");
  // The backslash is doubled, and the other three bytes become \x with two upper-case hex digits;
  // 0x7F lies just past printable ASCII.
  EXPECT_EQ(PrintableToken(std::string("a\\\x01\xff\x7f", 5)), "a\\\\\\x01\\xFF\\x7F");
}

TEST(ViewWords, ThePicturesWords) {
  Summary s;
  s.PointCount = 0;
  EXPECT_EQ(NothingToDraw(s), "no points to draw");
  s.PointCount = 2;
  EXPECT_EQ(NothingToDraw(s), "no finite points to draw");
  EXPECT_EQ(PictureTitle(s, 0), "mnk fit: no finite points to draw");
  s.Degree = 3;
  // The title counts the points passed in, here 1, not the summary's PointCount of 2.
  EXPECT_EQ(PictureTitle(s, 1), "mnk fit of degree 3 to 1 point");
  EXPECT_EQ(PointsWords(PlotForm::Svg, 4, 1), "4 points (1 not finite, not drawn)");
  EXPECT_EQ(PointsWords(PlotForm::Terminal, 4, 0), " points");
  s.Singular = true;
  EXPECT_EQ(ExactWords(PlotForm::Svg, s, false), "no exact fit: the normal matrix is singular");
  EXPECT_EQ(ExactWords(PlotForm::Terminal, s, false), "no exact fit");
  // Singular stays true, so this shows that existing exact coefficients take precedence over it.
  s.ExactCoefficients = {1};
  EXPECT_EQ(ExactWords(PlotForm::Terminal, s, false), "exact: same dots");
  EXPECT_EQ(ExactWords(PlotForm::Svg, s, true), "exact least squares");
}

}  // namespace

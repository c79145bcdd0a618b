// SPDX-License-Identifier: MIT
// The text report on summaries made here: its header, the coefficient
// table's columns, the failure lines and the verdict wrapped at 78.
#include <gtest/gtest.h>

#include <string>

#include "view/text_report.h"

namespace {

// Summaries and assessments are filled in by hand, with no fit run, so that the wording and layout
// of TextReport are tested alone. The expected rows are searched for with their exact spacing,
// which makes a shifted column fail.
TEST(ViewTextReport, CoefficientColumns) {
  Summary s;
  s.PointCount = 1;
  s.Degree = 1;
  s.Solved = true;
  CoefficientRow wrong;
  wrong.Power = 0;
  wrong.Field = "     1.00000000";
  wrong.HaveExact = true;
  wrong.Exact = 1.000001;
  // GMP expects a fraction in lowest terms; these neighbouring whole numbers share no factor, so
  // no canonicalize call is needed.
  wrong.ExactValue = mpq_class(1000001, 1000000);
  wrong.ExactField = "     1.00000100";
  wrong.Digits = 5;
  CoefficientRow zero;  // against an exact 0, the absolute error
  zero.Power = 1;
  zero.Field = "     0.00000000";
  // The value is not zero but prints as zero in its field, so the row is "right" and still reports
  // an error.
  zero.Mnk = 2.5e-20;
  zero.HaveExact = true;
  zero.AbsoluteError = 2.5e-20;
  zero.ExactField = "     0.00000000";
  zero.FieldCorrect = true;
  s.Coefficients = {wrong, zero};
  const std::string text = TextReport(s, Assessment{});
  // The cut includes the first blank line, so the header must match in full, with "point" in the
  // singular.
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 2), "mnk-view: 1 point, degree 1\n\n");
  EXPECT_NE(text.find("a 0=     1.00000000  1.000001                  5               wrong, "
                      "exact field 1.00000100\n"),
            std::string::npos)
      << text;
  // A column's text longer than the column keeps one space before the next.
  EXPECT_NE(text.find("a 1=     0.00000000  0                         abs. error 2.5e-20 "
                      "right\n"),
            std::string::npos)
      << text;
}

TEST(ViewTextReport, FailureLinesAndAWrappedVerdict) {
  Summary s;
  s.PointCount = 1;
  s.DegreeRead = true;
  FailureFacts f;
  f.Class = "EInOutError";
  f.Message = "Invalid numeric input.";
  f.WhileReading = true;
  f.HaveToken = true;
  f.Line = 2;
  f.Column = 3;
  // A control byte must come out as the four characters \x01, in the token line and in the
  // verdict.
  f.Token = "1\x01";
  s.Failure = f;
  Assessment a;
  a.Case = VerdictCase::ReadingFails;
  a.Cause = FailureCause::MalformedNumber;
  const std::string text = TextReport(s, a);
  EXPECT_NE(text.find("mnk fails on this input. Its report: EInOutError: Invalid numeric input.\n"
                      "The malformed number: \"1\\x01\" at line 2, column 3.\n"),
            std::string::npos)
      << text;
  const size_t verdict = text.find("Verdict: mnk fails while reading: \"1\\x01\" on line 2,");
  ASSERT_NE(verdict, std::string::npos) << text;
  // Measures each line from the verdict on, without its LF; the lines above it are not held to 78.
  // The closing check for a final LF ensures that the last line was measured too.
  for (size_t at = verdict, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 78u) << text.substr(at, end - at);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace

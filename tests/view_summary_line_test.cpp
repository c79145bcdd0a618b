// SPDX-License-Identifier: MIT
// The one-line form: its columns on summaries made here, each figure as the
// judgement has it.
#include <gtest/gtest.h>

#include <string>

#include "view/summary_line.h"

namespace {

Summary Solved(int32_t points, int32_t degree, int digits, int printed) {
  Summary s;
  s.PointCount = points;
  s.Degree = degree;
  s.Solved = true;
  s.WeakestDigits = digits;
  s.WeakestPrintedDigits = printed;
  return s;
}

Assessment Judged(bool digitsKnown, VerdictWord word) {
  Assessment a;
  a.DigitsKnown = digitsKnown;
  a.Word = word;
  return a;
}

TEST(ViewSummaryLine, ColumnsStandTwoSpacesApartUnderTheirNames) {
  EXPECT_EQ(SummaryHeader(6), "file    points  degree  digits  printed  verdict\n");
  EXPECT_EQ(SummaryLine(Solved(3, 1, 17, 16), Judged(true, VerdictWord::Trusted), "a.in", 6),
            "a.in         3       1      17       16  trusted\n");
  // A name longer than the column keeps its length; the figures follow it.
  EXPECT_EQ(SummaryLine(Solved(50, 5, 0, 0), Judged(true, VerdictWord::Weak), "longer.in", 4),
            "longer.in      50       5       0        0  weak\n");
}

TEST(ViewSummaryLine, FiguresTheJudgementDoesNotKnowAreDashes) {
  // mnk solved, but the judgement knows no digits (the exact fit is missing):
  // the line shows what it is told, not what the summary's fields hold.
  EXPECT_EQ(SummaryLine(Solved(2, 1, 17, 17), Judged(false, VerdictWord::Singular), "s", 1),
            "s       2       1       -        -  singular\n");
  Summary refused;
  refused.PointCount = 51;
  refused.DegreeRead = false;
  EXPECT_EQ(SummaryLine(refused, Judged(false, VerdictWord::Refused), "r", 1),
            "r      51       -       -        -  refused\n");
}

TEST(ViewSummaryLine, NameWidthCountsCharactersNotBytes) {
  EXPECT_EQ(NameWidth("a.in"), 4u);
  EXPECT_EQ(NameWidth("\xc3\xa9t\xc3\xa9.in"), 6u);  // "été.in"
  EXPECT_EQ(SummaryHeader(NameWidth("\xc3\xa9t\xc3\xa9.in")).substr(0, 8), "file    ");
}

}  // namespace

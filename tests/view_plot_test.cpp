// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "view/braille_canvas.h"
#include "view/plot_model.h"
#include "view/svg_plot.h"
#include "view/terminal_plot.h"
#include "view/ticks.h"

namespace {

// The tests feed these in as coordinates, coefficients and residuals. NaN is unequal even to
// itself, so results are judged through flags, counts and text, not by comparing with kNaN.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- ticks

struct TickCase {
  // Streamed into each failure message. The checks run in one loop, so this text is what tells a
  // reader which case broke.
  const char* edge;
  double low, high;
  // A wish, not a promise: 0 to 7 with 5 wanted gives five ticks, but -0.5 to 0.5 with 5 wanted
  // gives seven.
  int wanted;
  std::vector<double> values;
  std::vector<std::string> labels;
  // Kept apart from the outer ticks because the two can differ: SnugTicks may end the axis at the
  // data, as -5.25 below a first tick of 0, and over the whole double range the axis ends at
  // DBL_MAX beyond a last tick of 1e308.
  double axisLow, axisHigh;
};

// Each case's ticks, labels and axis ends from `ticks` (NiceTicks or SnugTicks).
template <size_t N>
void CheckTicks(AxisTicks (*ticks)(double, double, int), const TickCase (&cases)[N]) {
  for (const TickCase& c : cases) {
    const AxisTicks t = ticks(c.low, c.high, c.wanted);
    // Vectors of doubles compare exactly, with no tolerance. A tick must be the double nearest its
    // decimal: 3 * 0.2 gives 0.6000000000000001 and would fail against 0.6.
    EXPECT_EQ(t.Values, c.values) << c.edge;
    // The labels catch what the values cannot: -0.0 == 0.0 holds, so a negative zero shows only as
    // "-0.0" in the text.
    EXPECT_EQ(TickLabels(t), c.labels) << c.edge;
    EXPECT_EQ(t.Low, c.axisLow) << c.edge;
    EXPECT_EQ(t.High, c.axisHigh) << c.edge;
  }
}

TEST(NiceTicks, Ranges) {
  // NiceTicks puts its outer ticks on or past both ends of the data. For -3.7 to 12.1 the step is
  // 5, so -3.7 goes down to -5 and 12.1 up to 15. Equal ends at 3 first widen by 0.3 to 2.7 and
  // 3.3, and the step 0.2 then carries them to 2.6 and 3.4.
  const TickCase cases[] = {
      {"span 7 takes the nice span 10 and step 2",
       0,
       7,
       5,
       {0, 2, 4, 6, 8},
       {"0", "2", "4", "6", "8"},
       0,
       8},
      {"unit span: step 0.2, one decimal on every label",
       0,
       1,
       5,
       {0, 0.2, 0.4, 0.6, 0.8, 1},
       {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"},
       0,
       1},
      {"negative low end: outer ticks past both ends",
       -3.7,
       12.1,
       5,
       {-5, 0, 5, 10, 15},
       {"-5", "0", "5", "10", "15"},
       -5,
       15},
      {"zero between negative ticks is 0.0, never -0.0",
       -0.5,
       0.5,
       5,
       {-0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6},
       {"-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6"},
       -0.6,
       0.6},
      {"quotient 0.3 / 0.1 falls just below 3",
       0.3,
       0.7,
       5,
       {0.3, 0.4, 0.5, 0.6, 0.7},
       {"0.3", "0.4", "0.5", "0.6", "0.7"},
       0.3,
       0.7},
      {"quotient 0.14 / 0.02 falls just above 7",
       0.06,
       0.14,
       5,
       {0.06, 0.08, 0.1, 0.12, 0.14},
       {"0.06", "0.08", "0.10", "0.12", "0.14"},
       0.06,
       0.14},
      {"equal ends widen by a tenth each way",
       3,
       3,
       5,
       {2.6, 2.8, 3, 3.2, 3.4},
       {"2.6", "2.8", "3.0", "3.2", "3.4"},
       2.6,
       3.4},
      {"both ends zero widen to -1..1",
       0,
       0,
       5,
       {-1, -0.5, 0, 0.5, 1},
       {"-1.0", "-0.5", "0.0", "0.5", "1.0"},
       -1,
       1},
      {"subnormal ends draw as zero",
       5e-324,
       1e-323,
       5,
       {-1, -0.5, 0, 0.5, 1},
       {"-1.0", "-0.5", "0.0", "0.5", "1.0"},
       -1,
       1},
      {"millions: exponent form with the decimals the step needs",
       1e6,
       1.5e6,
       5,
       {1e6, 1.1e6, 1.2e6, 1.3e6, 1.4e6, 1.5e6},
       {"1.0e6", "1.1e6", "1.2e6", "1.3e6", "1.4e6", "1.5e6"},
       1e6,
       1.5e6},
      {"tens of millions: exponent form, zero stays 0",
       0,
       3e7,
       5,
       {0, 1e7, 2e7, 3e7},
       {"0", "1e7", "2e7", "3e7"},
       0,
       3e7},
      {"thousandths stay in fixed form",
       0.001,
       0.0034,
       5,
       {0.001, 0.002, 0.003, 0.004},
       {"0.001", "0.002", "0.003", "0.004"},
       0.001,
       0.004},
      {"below a thousandth: exponent form",
       1e-5,
       4e-5,
       5,
       {1e-5, 2e-5, 3e-5, 4e-5},
       {"1e-5", "2e-5", "3e-5", "4e-5"},
       1e-5,
       4e-5},
      {"two ticks wanted: a coarser step", 0, 7, 2, {0, 10}, {"0", "10"}, 0, 10},
      {"a step of fifty: zero is 0, not 00", -7, 14, 2, {-50, 0, 50}, {"-50", "0", "50"}, -50, 50},
      {"the whole double range: outer ticks beyond it give way to its ends",
       -DBL_MAX,
       DBL_MAX,
       5,
       {-1e308, 0, 1e308},
       {"-1e308", "0", "1e308"},
       -DBL_MAX,
       DBL_MAX},
  };
  CheckTicks(NiceTicks, cases);
}

TEST(NiceTicks, AxisPlacesDoNotOverflowOverTheWholeDoubleRange) {
  // The width of this axis, DBL_MAX - -DBL_MAX, overflows to infinity. A plain (v - low) / (high -
  // low) would place 0 at 0 instead of 0.5, and the high end at infinity over infinity, a NaN.
  const AxisTicks t = NiceTicks(-DBL_MAX, DBL_MAX);
  EXPECT_EQ(AxisFraction(t, -DBL_MAX), 0.0);
  EXPECT_EQ(AxisFraction(t, 0), 0.5);
  EXPECT_EQ(AxisFraction(t, DBL_MAX), 1.0);
  // AxisValue goes the other way, from a fraction to a value. Computed as low + 0.5 * (high -
  // low), the middle would be infinite instead of 0.
  EXPECT_EQ(AxisValue(t, 0.5), 0.0);
  EXPECT_EQ(AxisValue(t, 1), DBL_MAX);
}

// Near the least normal double the step is subnormal: it must be read as it
// stands (an out-of-range read taken for 0 made the step 0, and the ticks
// never ended).
TEST(NiceTicks, SubnormalStepIsReadAsItStands) {
  // The first span is about 1e-310 and the second 1e-308, both below the least normal double of
  // about 2.2e-308, so a step of the same order or smaller is subnormal too.
  for (const auto& [low, high] : {std::pair{1e-300, 1.0000000001e-300}, {2e-308, 3e-308}}) {
    const AxisTicks t = NiceTicks(low, high);
    // An assertion rather than an expectation, because Values[1] is read below and must exist.
    ASSERT_GE(t.Values.size(), 2u) << low;
    // The upper bound catches a step far too small for the span, which would still give ascending
    // ticks.
    EXPECT_LT(t.Values.size(), 20u) << low;
    EXPECT_GT(t.Values[1], t.Values[0]) << low;
    EXPECT_LE(t.Low, low) << low;
    EXPECT_GE(t.High, high) << low;
  }
}

// The y axes: the step from the span itself, and no tick beyond an end that
// passes the tick inside it by less than 2 % of the span.
TEST(SnugTicks, Ranges) {
  // The slack is 2 % of the data's own span. For 0 to 1020.4 it is 20.408, so 1000 may stay the
  // last tick; for 0 to 1020.5 it is 20.41, less than the 20.5 left over, so 1200 is added and the
  // axis runs out to it. Each end is judged by itself, and the low end mirrors the high one.
  const TickCase cases[] = {
      {"a curve a hair past 0 and 1000: the axis ends at the data, no band beyond",
       -5.25,
       1011.9,
       5,
       {0, 200, 400, 600, 800, 1000},
       {"0", "200", "400", "600", "800", "1000"},
       -5.25,
       1011.9},
      {"high end just under 2 % past its tick: no tick beyond",
       0,
       1020.4,
       5,
       {0, 200, 400, 600, 800, 1000},
       {"0", "200", "400", "600", "800", "1000"},
       0,
       1020.4},
      {"high end just over 2 % past its tick: the next tick",
       0,
       1020.5,
       5,
       {0, 200, 400, 600, 800, 1000, 1200},
       {"0", "200", "400", "600", "800", "1000", "1200"},
       0,
       1200},
      {"low end just under 2 % past its tick: no tick beyond",
       -20.4,
       1000,
       5,
       {0, 200, 400, 600, 800, 1000},
       {"0", "200", "400", "600", "800", "1000"},
       -20.4,
       1000},
      {"low end just over 2 % past its tick: the next tick",
       -20.5,
       1000,
       5,
       {-200, 0, 200, 400, 600, 800, 1000},
       {"-200", "0", "200", "400", "600", "800", "1000"},
       -200,
       1000},
      {"negative data a hair past both ticks",
       -1011.9,
       5.25,
       5,
       {-1000, -800, -600, -400, -200, 0},
       {"-1000", "-800", "-600", "-400", "-200", "0"},
       -1011.9,
       5.25},
      {"ends on ticks stay there",
       0,
       1000,
       5,
       {0, 200, 400, 600, 800, 1000},
       {"0", "200", "400", "600", "800", "1000"},
       0,
       1000},
      {"no tick inside the data: both outer ticks stay", 0.1, 0.9, 2, {0, 1}, {"0", "1"}, 0, 1},
      {"equal ends widen by a tenth, a sixth of a step from each tick",
       3,
       3,
       5,
       {2.6, 2.8, 3, 3.2, 3.4},
       {"2.6", "2.8", "3.0", "3.2", "3.4"},
       2.6,
       3.4},
      {"the whole double range: the slack does not overflow",
       -DBL_MAX,
       DBL_MAX,
       5,
       {-1e308, 0, 1e308},
       {"-1e308", "0", "1e308"},
       -DBL_MAX,
       DBL_MAX},
  };
  CheckTicks(SnugTicks, cases);
}

TEST(ValueRanges, FiniteValuesAndCurveReach) {
  // NaN stands first on purpose: a range started from the first value and narrowed by comparisons
  // would keep the NaN, as every ordered comparison with it is false.
  const ValueRange r = FiniteRange({kNaN, 3, -kInf, 1, kInf});
  EXPECT_TRUE(r.Any);
  EXPECT_EQ(r.Low, 1.0);
  EXPECT_EQ(r.High, 3.0);
  // With nothing finite there is no range at all, and Any is what says so.
  EXPECT_FALSE(FiniteRange({kNaN, kInf}).Any);
  // The curve may reach one span (2) past the points each way, no further.
  const ValueRange reach = CurveRange(r, {1e300, -5, kNaN, 2});
  // The points span 1 to 3, so the curve's -5 is cut to 1 - 2 = -1, and its 1e300 to 3 + 2 = 5. A
  // wild curve therefore cannot flatten the points into one row.
  EXPECT_EQ(reach.Low, -1.0);
  EXPECT_EQ(reach.High, 5.0);
  // Points of one value: the reach is their magnitude, or 1 at zero.
  EXPECT_EQ(CurveRange(FiniteRange({-2}), {100}).High, 0.0);
  // With equal points the span is 0 and would leave the curve no room. For -2 the reach is 2, so a
  // curve at 100 stops at 0; for 0 the magnitude is no help either, and the reach of 1 stops -100
  // at -1.
  EXPECT_EQ(CurveRange(FiniteRange({0}), {-100}).Low, -1.0);
  // A curve inside the points changes nothing.
  const ValueRange inside = CurveRange(r, {2, 2.5});
  // The range only grows from the points, so a curve between 2 and 2.5 does not shrink it.
  EXPECT_EQ(inside.Low, 1.0);
  EXPECT_EQ(inside.High, 3.0);
}

// ---- canvas

std::string RowText(const BrailleCanvas& canvas, int row) {
  // Joins the row's cells from left to right. A braille cell is three bytes of UTF-8, so the
  // expected strings below hold six bytes for two cells.
  std::string text;
  for (int c = 0; c < canvas.Columns(); ++c) text += canvas.Cell(c, row);
  return text;
}

struct DotCase {
  const char* edge;
  // Coordinates are column then row, from 0 at the top left. A cell is two dots wide and four
  // high, so the 2 x 1 canvas holds x 0 to 3 and y 0 to 3.
  std::vector<Dot> dots;
  std::string cells;  // the UTF-8 of a 2 x 1 canvas
};

TEST(BrailleCanvas, DotsToCells) {
  // A cell is U+2800 plus one bit for each dot. The low six bits land in the last UTF-8 byte and
  // the bits 0x40 and 0x80 in the middle one, so a bottom dot turns A0 into A1 or A2. The dot (3,
  // 2) lies in cell 3 / 2 = 1, right column, third row: 0x20, hence A0 A0.
  const DotCase cases[] = {
      {"blank cells are U+2800", {}, "\xE2\xA0\x80\xE2\xA0\x80"},
      {"left column top: 0x01", {{0, 0}}, "\xE2\xA0\x81\xE2\xA0\x80"},
      {"left column second: 0x02", {{0, 1}}, "\xE2\xA0\x82\xE2\xA0\x80"},
      {"left column third: 0x04", {{0, 2}}, "\xE2\xA0\x84\xE2\xA0\x80"},
      {"left column bottom: 0x40", {{0, 3}}, "\xE2\xA1\x80\xE2\xA0\x80"},
      {"right column top: 0x08", {{1, 0}}, "\xE2\xA0\x88\xE2\xA0\x80"},
      {"right column second: 0x10", {{1, 1}}, "\xE2\xA0\x90\xE2\xA0\x80"},
      {"right column third: 0x20", {{1, 2}}, "\xE2\xA0\xA0\xE2\xA0\x80"},
      {"right column bottom: 0x80", {{1, 3}}, "\xE2\xA2\x80\xE2\xA0\x80"},
      {"all eight dots: U+28FF",
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
       "\xE2\xA3\xBF\xE2\xA0\x80"},
      {"second cell", {{3, 2}}, "\xE2\xA0\x80\xE2\xA0\xA0"},
      {"dots off the canvas are ignored",
       {{-1, 0}, {4, 0}, {0, 4}, {0, -1}},
       "\xE2\xA0\x80\xE2\xA0\x80"},
  };
  for (const DotCase& c : cases) {
    BrailleCanvas canvas(2, 1);
    // The layer is 1 because 0 is what an empty cell reports.
    for (Dot d : c.dots) canvas.Set(d, 1);
    EXPECT_EQ(RowText(canvas, 0), c.cells) << c.edge;
  }
}

TEST(BrailleCanvas, DotsOfTheSecondRowGoToItsCells) {
  BrailleCanvas canvas(1, 2);
  // Row 7 is cell row 7 / 4 = 1 with dot row 3 inside it. In the right column that is the bit
  // 0x80, so the first text row stays blank.
  canvas.Set({1, 7}, 1);
  EXPECT_EQ(RowText(canvas, 0), "\xE2\xA0\x80");
  EXPECT_EQ(RowText(canvas, 1), "\xE2\xA2\x80");
  EXPECT_TRUE(canvas.IsSet({1, 7}));
  // IsSet answers for the single dot: its neighbour in the same cell is still clear.
  EXPECT_FALSE(canvas.IsSet({0, 7}));
}

struct LineCase {
  const char* edge;
  Dot a, b;
  std::string cells;
};

TEST(BrailleCanvas, Lines) {
  // In the diagonal, (0,0) and (1,1) give 0x01 + 0x10 = 0x11, and (2,2) and (3,3) give 0x04 + 0x80
  // = 0x84. Drawn backwards it must hit the same dots, so rounding may not depend on direction.
  // The shallow line has heights 0, 1/3, 2/3 and 1, which round to 0, 0, 1 and 1. Of the line that
  // leaves the canvas only the dot at y = 3 remains.
  const LineCase cases[] = {
      {"horizontal", {0, 0}, {3, 0}, "\xE2\xA0\x89\xE2\xA0\x89"},
      {"vertical", {0, 0}, {0, 3}, "\xE2\xA1\x87\xE2\xA0\x80"},
      {"diagonal", {0, 0}, {3, 3}, "\xE2\xA0\x91\xE2\xA2\x84"},
      {"diagonal drawn backwards", {3, 3}, {0, 0}, "\xE2\xA0\x91\xE2\xA2\x84"},
      {"shallow: one dot per column", {0, 0}, {3, 1}, "\xE2\xA0\x89\xE2\xA0\x92"},
      {"single dot", {2, 1}, {2, 1}, "\xE2\xA0\x80\xE2\xA0\x82"},
      {"leaving the canvas", {0, 3}, {0, 9}, "\xE2\xA1\x80\xE2\xA0\x80"},
  };
  for (const LineCase& c : cases) {
    BrailleCanvas canvas(2, 1);
    canvas.Line(c.a, c.b, 1);
    EXPECT_EQ(RowText(canvas, 0), c.cells) << c.edge;
  }
}

TEST(BrailleCanvas, DottedPathCountsSharedEndsOnce) {
  // Dots 0 and 2 of the row; counting the joint of two segments twice
  // would set dots 0, 1 and 2.
  BrailleCanvas joined(2, 1), single(2, 1);
  // The last argument is the dot period: with 2, every second dot along the whole path is set. The
  // count must carry on across segments, or the pattern would change with the number of samples a
  // curve is cut into.
  joined.Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, 2);
  single.Path({{0, 0}, {3, 0}}, 1, 2);
  EXPECT_EQ(RowText(joined, 0), "\xE2\xA0\x81\xE2\xA0\x81");
  // The same line in one segment must give the same dots, which makes the joints invisible.
  EXPECT_TRUE(joined.SameDots(single));
  BrailleCanvas solid(2, 1);
  // Without a period the path is solid. Segments of unequal length still leave no gap at the
  // joint.
  solid.Path({{0, 0}, {1, 0}, {3, 0}}, 1);
  EXPECT_EQ(RowText(solid, 0), "\xE2\xA0\x89\xE2\xA0\x89");
  BrailleCanvas one(2, 1);
  // A path of one point has no segment, yet its dot must appear: (2, 3) is the bottom left dot of
  // the second cell, 0x40.
  one.Path({{2, 3}}, 1);
  EXPECT_EQ(RowText(one, 0), "\xE2\xA0\x80\xE2\xA1\x80");
}

TEST(BrailleCanvas, CellKeepsTheHighestLayerWhateverTheOrder) {
  // A cell has one layer for all its dots, though dots of several layers may share it. The highest
  // wins, so the drawing order of curves and points cannot change which of them a shared cell
  // belongs to.
  BrailleCanvas upward(2, 1), downward(2, 1);
  upward.Set({0, 0}, 1);
  upward.Set({1, 3}, 3);
  downward.Set({1, 3}, 3);
  downward.Set({0, 0}, 1);
  EXPECT_EQ(upward.Layer(0, 0), 3);
  EXPECT_EQ(downward.Layer(0, 0), 3);
  // Layer takes the column first, then the row. A cell never drawn on reports 0.
  EXPECT_EQ(upward.Layer(1, 0), 0);
  EXPECT_TRUE(upward.SameDots(downward));
}

// ---- summaries to draw

CoefficientRow Coefficient(int power, double value, const std::string& field) {
  // Value and field are given separately, so a test can pair a number with the exact text of its
  // field. The fields used here are 15 characters wide and padded on the left; the legend tests
  // expect them without the padding.
  CoefficientRow row;
  row.Power = power;
  row.Mnk = value;
  row.Field = field;
  return row;
}

// The typical run: y = 1 + 2x through (0, 1), (1, 3), (2, 5), exactly.
Summary Typical() {
  // Several builders below start from this one and replace only what their edge needs, so a change
  // here reaches them as well.
  Summary s;
  s.PointCount = 3;
  s.Degree = 1;
  s.X = {0, 1, 2};
  s.Y = {1, 3, 5};
  s.Solved = true;
  s.Coefficients = {Coefficient(0, 1, "     1.00000000"), Coefficient(1, 2, "     2.00000000")};
  s.ExactCoefficients = {1, 2};
  s.MnkResiduals = {0, 0, 0};
  return s;
}

// A cubic through six points whose exact fit differs visibly from mnk's.
Summary Cubic() {
  Summary s;
  s.PointCount = 6;
  s.Degree = 3;
  s.X = {0, 1, 2, 3, 4, 5};
  s.Y = {1, 2.5, 2, 4, 3, 6};
  s.Coefficients = {Coefficient(0, 1.2, "     1.20000000"), Coefficient(1, 0.3, "     0.30000000"),
                    Coefficient(2, -0.1, "    -0.10000000"),
                    Coefficient(3, 0.03, "     0.03000000")};
  // Far enough apart to show at any size: at x = 5 mnk's coefficients give 3.95 and these give
  // 6.25.
  s.ExactCoefficients = {1.25, 0.2, 0.12, 0.008};
  // Residuals are ordinate minus mnk's curve, rounded: at x = 0 that is 1 - 1.2 = -0.2.
  s.MnkResiduals = {-0.2, 1.1, 0.3, 2, 0.2, 2};
  return s;
}

Summary Failed() {
  Summary s;
  s.PointCount = 2;
  s.Degree = 1;
  // Two points on one abscissa cannot fix a line, so the normal matrix is singular. Neither
  // coefficient list is filled, which leaves the pictures with points only.
  s.X = {1, 1};
  s.Y = {2, 3};
  s.Singular = true;
  FailureFacts f;
  f.Class = "EZeroDivide";
  // Carries the characters XML reserves, so the SVG test can see them escaped.
  f.Message = "Division by zero & <more>";
  s.Failure = f;
  return s;
}

Summary Huge() {
  Summary s = Typical();
  // The polynomial is 1e300 x - 1e300 x²: 0 at x = 0 and x = 1, about 2.5e299 between them and
  // -2e300 at x = 2. It leaves any sensible axis both upwards and downwards, yet passes near the
  // points.
  s.Coefficients = {Coefficient(0, 0, "     0.00000000"), Coefficient(1, 1e300, " 1.000000E+0300"),
                    Coefficient(2, -1e300, "-1.000000E+0300")};
  s.ExactCoefficients = {1, 2};
  return s;
}

Summary NotANumber() {
  Summary s = Typical();
  s.Coefficients = {Coefficient(0, kNaN, "            Nan"), Coefficient(1, 2, "     2.00000000")};
  // With NaN in both fits no curve has a value to draw, while the three points stay finite and
  // must still appear.
  s.ExactCoefficients = {kNaN};
  s.MnkResiduals = {kNaN, kNaN, kNaN};
  return s;
}

Summary WithInfinitePoint() {
  Summary s = Typical();
  // The count goes up together with the lists, since the base summary has three points and this
  // one four.
  s.PointCount = 4;
  s.X = {0, 1, 2, kInf};
  s.Y = {1, 3, 5, 7};
  // The residual of the infinite point is infinite too; it must be dropped with its point, or it
  // would spoil the residual panel's range.
  s.MnkResiduals = {0, 0, 0, -kInf};
  return s;
}

Summary SinglePoint() {
  // One point gives both axes a span of 0, so each range has to be widened before anything can be
  // placed.
  Summary s;
  s.PointCount = 1;
  s.X = {2};
  s.Y = {3};
  s.Coefficients = {Coefficient(0, 3, "     3.00000000")};
  s.ExactCoefficients = {3};
  s.MnkResiduals = {0};
  return s;
}

Summary EqualAbscissas() {
  Summary s = Failed();
  // Keeps the two points at x = 1 but drops the failure: a constant can be fitted to them. It is
  // their mean, (2 + 3) / 2 = 2.5, with residuals -0.5 and 0.5.
  s.Failure.reset();
  s.Degree = 0;
  s.Coefficients = {Coefficient(0, 2.5, "     2.50000000")};
  s.ExactCoefficients = {2.5};
  s.MnkResiduals = {-0.5, 0.5};
  return s;
}

Summary EqualOrdinates() {
  Summary s = Typical();
  // The zero residuals taken over from the typical run stay right, because the constant 4 meets
  // each ordinate exactly.
  s.Y = {4, 4, 4};
  s.Coefficients = {Coefficient(0, 4, "     4.00000000"), Coefficient(1, 0, "     0.00000000")};
  s.ExactCoefficients = {4, 0};
  return s;
}

// A line through data between 0 and 1000 whose ends pass 0 and 1000 by a
// hair: -5.24 at x = 0, 1011.9 at x = 5.
Summary LineToAThousand() {
  Summary s;
  s.PointCount = 6;
  s.Degree = 1;
  s.X = {0, 1, 2, 3, 4, 5};
  s.Y = {0, 180, 420, 590, 830, 1000};
  s.Coefficients = {Coefficient(0, -5.23809524, "    -5.23809524"),
                    Coefficient(1, 203.42857143, "   203.42857143")};
  s.ExactCoefficients = {-5.23809524, 203.42857143};
  // The extremes, -18.19 and 21.52, are the ends the plot model test expects of the residual
  // range.
  s.MnkResiduals = {5.24, -18.19, 18.38, -15.05, 21.52, -11.9};
  return s;
}

// A quintic through 21 points of +-200000: y tick labels of 7 characters
// in both panels, and a polynomial too long for one line of the legend.
Summary QuinticOfLongLabels() {
  Summary s;
  s.PointCount = 21;
  s.Degree = 5;
  for (int x = 0; x <= 20; ++x) {
    s.X.push_back(x);
    // Alternating signs keep the data at both ends of the range, so the longest label, -200000, is
    // among the ticks.
    s.Y.push_back(x % 2 == 0 ? 200000 : -200000);
    // Large and of both signs, so the residual panel needs labels as long as those of the main
    // panel.
    s.MnkResiduals.push_back(x % 2 == 0 ? 238509.3 : -238509.3);
  }
  s.Coefficients = {Coefficient(0, 104596.27329164, "104596.27329164"),
                    Coefficient(1, -81841.43222446, "-81841.43222446"),
                    Coefficient(2, 17014.40301499, " 17014.40301499"),
                    Coefficient(3, -1292.23314037, " -1292.23314037"),
                    Coefficient(4, 32.30582851, "    32.30582851"),
                    Coefficient(5, 0, "     0.00000000")};
  // Differs from the printed fields only in digits beyond their eight decimals. The last term is 0
  // but still belongs to the polynomial, and the legend must print it.
  s.ExactCoefficients = {104596.27329192547,  -81841.432225063939, 17014.403015210661,
                         -1292.2331403957464, 32.30582850989366,   0};
  return s;
}

// Ordinates near 1e300 that differ in the sixth digit: y tick labels of 12
// characters, more than the panels' usual left edge leaves room for.
Summary TwelveCharacterLabels() {
  Summary s;
  s.PointCount = 4;
  s.Degree = 1;
  s.X = {1, 2, 3, 4};
  // The points span only 2.5e295, so ticks less than 1e295 apart need six decimals: a label such
  // as 1.000015e300 has 12 characters.
  s.Y = {1.00001e300, 1.00002e300, 1.00003e300, 1.000035e300};
  s.Coefficients = {Coefficient(0, 1.0000025e300, " 1.000002E+0300"),
                    Coefficient(1, 8.5e294, " 8.500000E+0294")};
  s.ExactCoefficients = {1.0000025e300, 8.5e294};
  s.MnkResiduals = {-1e294, 5e293, 2e294, -1.5e294};
  return s;
}

// ---- the data both pictures draw

TEST(PlotModel, TheYRangeIsThePointsAndTheCurves) {
  const PlotModel m = MakePlotModel(LineToAThousand());
  EXPECT_EQ(m.X, LineToAThousand().X);
  EXPECT_EQ(m.NotFinite, 0);
  // Asserted first, because front and back of an empty vector are undefined.
  ASSERT_EQ(m.SampleX.size(), size_t(CurveSamples));
  EXPECT_EQ(m.SampleX.front(), 0.0);
  // Compared exactly: the last sample must be the end of the data itself, not a sum of steps that
  // has drifted from it.
  EXPECT_EQ(m.SampleX.back(), 5.0);
  // The curve's ends, below the lowest point and above the highest.
  EXPECT_EQ(m.YRange.Low, -5.23809524);
  // About 1011.9, above the highest point at 1000. It is written as a product and a sum rather
  // than as a decimal, because the comparison is exact and needs the same rounding.
  EXPECT_EQ(m.YRange.High, 203.42857143 * 5 + -5.23809524);
  // The residual range holds zero and every residual.
  EXPECT_EQ(m.ResidualRange.Low, -18.19);
  EXPECT_EQ(m.ResidualRange.High, 21.52);
}

TEST(PlotModel, PointsNotFiniteAreLeftOutWithTheirResiduals) {
  const PlotModel m = MakePlotModel(WithInfinitePoint());
  EXPECT_EQ(m.X, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(m.NotFinite, 1);
  // Residuals are dropped by the index of their point. Filtering the two lists separately could
  // pair a residual with the wrong abscissa.
  EXPECT_EQ(m.ResidualX, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(m.Residual, (std::vector<double>{0, 0, 0}));
  // A single abscissa: the curves run over the axis nice ticks give it.
  const PlotModel single = MakePlotModel(SinglePoint());
  // The single x = 2 widens by a tenth of itself, 0.2, each way to 1.8 and 2.2, and both already
  // lie on ticks.
  EXPECT_EQ(single.CurveLow, 1.8);
  EXPECT_EQ(single.CurveHigh, 2.2);
}

// ---- terminal picture

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Collects the text before each line feed. Whatever follows the last one is not returned, so the
  // check after the loop requires that nothing does.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line ends in LF";
  return lines;
}

size_t CodePoints(const std::string& line) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of a
  // braille cell count once. Each character drawn takes one column, which makes this count the
  // line's width.
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string WithoutColour(const std::string& text) {
  std::string plain;
  // Copies all but the colour codes. Each code must have its final 'm', because the scan goes on
  // from there.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") == 0)
      i = text.find('m', i);  // a colour code runs to its final 'm'
    else
      plain += text[i];
  }
  return plain;
}

bool Digit(char c) {
  // The cast matters: the bytes of braille cells are negative where char is signed, and isdigit is
  // undefined for negative values other than EOF.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A label such as "1e300" or "2.5e-7".
bool HasExponentForm(const std::string& text) {
  // Wants a digit before the 'e' and a digit or minus after it, so the letter in words such as
  // "exact" does not count. The bounds keep both neighbours inside the text, and i + 1 < size()
  // also holds up for an empty one, where size() - 1 would wrap.
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == 'e' && Digit(text[i - 1]) && (Digit(text[i + 1]) || text[i + 1] == '-'))
      return true;
  return false;
}

// The cubic at 36 columns: mnk's curve solid, the exact one dotted.
TEST(TerminalPlot, GoldenPicture) {
  PlotOptions o;
  // The 36 columns include the label and the axis: one character each here, which leaves 34 cells
  // for the plot.
  o.Columns = 36;
  o.Rows = 6;
  // Six plot rows, then the axis, its labels and the legend. Blank cells and trailing spaces are
  // part of the expected text, since each line is filled to the full width.
  EXPECT_EQ(RenderTerminalPlot(Cubic(), o),
            "8┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\n"
            "6┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⠄⣿\n"
            " │⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⡀⠄⠂⠂⠁⠀⠀⠀\n"
            "4┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⡀⠄⣿⠄⠂⠁⠁⠀⣀⣿⡠⠤⠔⠒⠊⠉\n"
            "2┤⣀⣀⣀⣀⣀⣀⣿⣄⣄⣄⣄⡢⠦⣿⠥⠥⠥⠤⠤⠒⠒⠒⠒⠉⠉⠉⠀⠀⠀⠀⠀⠀⠀⠀\n"
            "0┤⣿⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\n"
            " └┬─────┬──────┬──────┬──────┬─────┬\n"
            "  0     1      2      3      4     5\n"
            "⣿ points   ⠉⠉ mnk   ⠁⠁ exact        \n");
  // The same layout with one character for each cell. Where several things share a cell, a point
  // hides a curve and mnk's curve hides the exact one, so '+' shows only where the two curves
  // part.
  o.Ascii = true;
  EXPECT_EQ(RenderTerminalPlot(Cubic(), o),
            "8+                                  \n"
            "6+                              +++o\n"
            " |                         ++++++   \n"
            "4+                 +++o++++ *o******\n"
            "2+******o******o************        \n"
            "0+o                                 \n"
            " ++-----+------+------+------+-----+\n"
            "  0     1      2      3      4     5\n"
            "o points   * mnk   + exact          \n");
}

// Every line exactly `width` wide, at least `rows` plot rows plus axis, labels
// and legend, plain ASCII when asked, never a NaN or infinity, and with colour
// the same picture once the colour codes are taken out, reset on every line.
void ExpectWellFormed(const Summary& s, PlotOptions o, size_t width, size_t rows,
                      const std::string& where) {
  // The caller passes options with colour off. They are taken by value, so the function can turn
  // colour on for its second picture without touching the caller's.
  const std::string plain = RenderTerminalPlot(s, o);
  const std::vector<std::string> lines = Lines(plain);
  // The 3 are axis, labels and legend. It is a lower bound, which leaves room for a legend of more
  // than one line.
  EXPECT_GE(lines.size(), rows + 3) << where;
  for (const std::string& line : lines) EXPECT_EQ(CodePoints(line), width) << where;
  if (o.Ascii) {
    for (unsigned char ch : plain) EXPECT_LT(ch, 0x80) << where;
  }
  EXPECT_EQ(plain.find("nan"), std::string::npos) << where;
  EXPECT_EQ(plain.find("inf"), std::string::npos) << where;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << where;
  o.Colour = true;
  const std::string coloured = RenderTerminalPlot(s, o);
  EXPECT_NE(coloured.find("\x1b["), std::string::npos) << where;
  // Colour may add codes and nothing else: no character moves and no padding changes.
  EXPECT_EQ(WithoutColour(coloured), plain) << where;
  for (const std::string& line : Lines(coloured)) {
    // Only the last code of a line counts. It must be the reset, so colour does not run on into
    // the next line or the shell's prompt; a line with no code at all is fine too.
    const size_t last = line.rfind("\x1b[");
    if (last != std::string::npos) {
      EXPECT_EQ(line.substr(last, 4), "\x1b[0m") << where;
    }
  }
}

struct ShapeCase {
  const char* edge;
  Summary summary;
};

TEST(TerminalPlot, EveryLineHasTheWidthWhateverTheData) {
  const ShapeCase cases[] = {
      {"typical", Typical()},
      {"two curves", Cubic()},
      {"mnk failed: points only", Failed()},
      {"huge curve values", Huge()},
      {"curve of NaN", NotANumber()},
      {"an infinite point", WithInfinitePoint()},
      {"a single point", SinglePoint()},
      {"all x equal", EqualAbscissas()},
      {"all y equal", EqualOrdinates()},
  };
  struct Size {
    int columns, rows;
    size_t width, plotRows;  // below the least size, the least size
  };
  // The third size asks for 10 x 1 and must come out as 30 x 3, the least size. The second asks
  // for exactly that least size.
  const Size sizes[] = {{72, 20, 72, 20}, {30, 3, 30, 3}, {10, 1, 30, 3}, {120, 8, 120, 8}};
  for (const ShapeCase& c : cases) {
    for (Size size : sizes) {
      // Nine summaries, four sizes and two character sets make 72 pictures, each drawn plain and
      // in colour; the text built here names the one that failed.
      for (bool ascii : {false, true}) {
        const std::string where = std::string(c.edge) + " at " + std::to_string(size.columns) +
                                  "x" + std::to_string(size.rows) + (ascii ? " ascii" : "");
        ExpectWellFormed(c.summary, {size.columns, size.rows, ascii, false}, size.width,
                         size.plotRows, where);
      }
    }
  }
}

TEST(TerminalPlot, NothingToDraw) {
  Summary none;
  EXPECT_EQ(RenderTerminalPlot(none, {}), "no points to draw\n");
  // A negative count is treated like none at all, not used as a size.
  none.PointCount = -3;
  EXPECT_EQ(RenderTerminalPlot(none, {}), "no points to draw\n");
  Summary infinite;
  infinite.PointCount = 2;
  // Each point has one coordinate that is not finite, which is enough to drop it. The message
  // differs from the one above because there are points, only none that can be placed.
  infinite.X = {kInf, 1};
  infinite.Y = {1, kNaN};
  EXPECT_EQ(RenderTerminalPlot(infinite, {}), "no finite points to draw\n");
}

std::string PlotArea(const std::string& picture, int rows) {
  // Cuts each plot row after its first '|' or '+', which in an ASCII picture is the axis.
  // Otherwise the axis mark of a labelled row, itself a '+', would pass for the exact curve. The
  // axis line and legend below are left out, so `rows` must be the number of plot rows.
  const std::vector<std::string> lines = Lines(picture);
  std::string area;
  for (int r = 0; r < rows; ++r)
    area += lines[size_t(r)].substr(lines[size_t(r)].find_first_of("|+") + 1);
  return area;
}

TEST(TerminalPlot, ExactCurveOnlyWhereItsDotsDiffer) {
  const PlotOptions ascii{40, 8, true, false};
  // The same polynomial, or one that differs below a dot: not drawn.
  Summary same = Typical();
  // Eight rows hold 32 dots in height. Over an axis of a few units a shift of 1e-12 is far less
  // than one dot, so both curves set the same dots.
  same.ExactCoefficients = {1 + 1e-12, 2};
  const std::string sameText = RenderTerminalPlot(same, ascii);
  EXPECT_NE(sameText.find("exact: same dots"), std::string::npos);
  EXPECT_EQ(PlotArea(sameText, 8).find('+'), std::string::npos);
  // A tenth higher: drawn, and named in the legend.
  Summary apart = Typical();
  // Higher by 0.5 on an axis of about five units, which is some three of the 32 dot heights.
  apart.ExactCoefficients = {1.5, 2};
  const std::string apartText = RenderTerminalPlot(apart, ascii);
  EXPECT_NE(apartText.find("+ exact"), std::string::npos);
  EXPECT_NE(PlotArea(apartText, 8).find('+'), std::string::npos);
  // No exact solution: said so.
  Summary singular = Typical();
  // An empty list means no exact solution, and the legend must not confuse that with an exact
  // curve hidden under mnk's.
  singular.ExactCoefficients.clear();
  EXPECT_NE(RenderTerminalPlot(singular, ascii).find("no exact fit"), std::string::npos);
}

TEST(TerminalPlot, WithoutMnkCoefficientsOnlyThePointsAndTheExactCurve) {
  const PlotOptions ascii{40, 8, true, false};
  Summary s = Typical();
  s.Coefficients.clear();
  const std::string text = RenderTerminalPlot(s, ascii);
  EXPECT_NE(text.find("mnk: no polynomial"), std::string::npos);
  EXPECT_EQ(PlotArea(text, 8).find('*'), std::string::npos);
  EXPECT_NE(PlotArea(text, 8).find('+'), std::string::npos);
  const std::string area = PlotArea(text, 8);
  // The exact curve runs through all three points and may not cover them. Counting inside the plot
  // area leaves out the legend's own 'o'.
  EXPECT_EQ(std::count(area.begin(), area.end(), 'o'), 3);
}

TEST(TerminalPlot, HugeCurveValuesAreClippedNotScaled) {
  // The y axis stays near the points (1 to 5): no exponent-form labels.
  const std::string text = RenderTerminalPlot(Huge(), {40, 8, true, false});
  EXPECT_FALSE(HasExponentForm(text)) << text;
  // Clipping must not drop the curve altogether. The points span 1 to 5, so the curve may reach
  // from -3 to 9, and its value 0 at x = 0 and x = 1 lies within that.
  EXPECT_NE(PlotArea(text, 8).find('*'), std::string::npos);
}

// The line through data between 0 and 1000 draws 0 to 1000, not -500 to
// 1500: its top row is labelled 1000, its bottom row 0.
TEST(TerminalPlot, CurveAHairPastATickAddsNoEmptyBand) {
  const std::vector<std::string> lines =
      Lines(RenderTerminalPlot(LineToAThousand(), {60, 20, true, false}));
  // Labels are padded on the left to the widest one, "1000", so the axis mark is the fifth
  // character in each row.
  EXPECT_EQ(lines[0].substr(0, 5), "1000+") << lines[0];
  // Index 19 is the last of the 20 plot rows.
  EXPECT_EQ(lines[19].substr(0, 5), "   0+") << lines[19];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("1500"), std::string::npos) << line;
    EXPECT_EQ(line.find("-500"), std::string::npos) << line;
  }
}

TEST(TerminalPlot, NotFinitePointsAreCountedInTheLegend) {
  const std::string text = RenderTerminalPlot(WithInfinitePoint(), {72, 8, true, false});
  EXPECT_NE(text.find("o points (1 not finite, not drawn)"), std::string::npos) << text;
}

// ---- SVG picture

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Goes on one character after each match. The parts counted here cannot overlap themselves, so
  // each occurrence counts once.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgPlot, SameBytesEveryTime) {
  for (const Summary& s : {Typical(), Cubic(), Failed(), Huge(), NotANumber(), Summary()}) {
    const std::string first = RenderSvg(s);
    // A copy keeps its lists at other addresses, so equal bytes show that the output depends on
    // the values alone. The empty summary is among the cases as well.
    const Summary copy = s;
    EXPECT_EQ(RenderSvg(copy), first);
  }
}

TEST(SvgPlot, RootElementAndLegend) {
  const std::string svg = RenderSvg(Cubic());
  // rfind with position 0 can match only at the start, so this tests that the document begins with
  // the declaration and the root.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
                      "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
                      0),
            0u);
  EXPECT_NE(svg.find("font-family=\"sans-serif\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // The enclosing '>' and '<' make this the whole content of one text element. The fields are
  // printed as given, without padding, and a negative one gives its sign to the operator: "-
  // 0.10000000 x²".
  EXPECT_NE(svg.find(">mnk: y = 1.20000000 + 0.30000000 x - 0.10000000 x² + 0.03000000 x³<"),
            std::string::npos);
  EXPECT_NE(svg.find(">6 points<"), std::string::npos);
  EXPECT_NE(svg.find(">exact least squares<"), std::string::npos);
  // mnk's and the exact curve; six points and six residuals, and the legend's marker.
  EXPECT_EQ(Count(svg, "<path "), 2u);
  EXPECT_EQ(Count(svg, "stroke-dasharray"), 2u);
  EXPECT_EQ(Count(svg, "<circle "), 6u + 6u + 1u);
  EXPECT_EQ(Count(svg, "<clipPath id=\"main-area\">"), 1u);
}

TEST(SvgPlot, ExactCurveOnlyWhereItDiffers) {
  const std::string same = RenderSvg(Typical());
  // The one path left is mnk's. The legend must explain the missing one, as checked next.
  EXPECT_EQ(Count(same, "<path "), 1u);
  EXPECT_NE(same.find(">exact least squares: no visible difference from mnk<"), std::string::npos);
  EXPECT_NE(same.find(">mnk: y = 1.00000000 + 2.00000000 x<"), std::string::npos);
}

TEST(SvgPlot, FailedFitShowsThePointsAndTheEscapedReason) {
  const std::string svg = RenderSvg(Failed());
  EXPECT_EQ(Count(svg, "<path "), 0u);
  // The reason joins the failure's class and message, with '&', '<' and '>' escaped; unescaped
  // they would break the XML.
  EXPECT_NE(svg.find(">mnk: no polynomial (EZeroDivide: Division by zero &amp; &lt;more&gt;)<"),
            std::string::npos);
  EXPECT_NE(svg.find(">no exact fit: the normal matrix is singular<"), std::string::npos);
  EXPECT_NE(svg.find(">no residuals: mnk has no polynomial<"), std::string::npos);
  // Two points and the legend's marker. Without a polynomial there are no residuals to mark.
  EXPECT_EQ(Count(svg, "<circle "), 2u + 1u);
}

// Digits, a point and two decimals, perhaps after a minus sign.
bool FixedTwoDecimals(const std::string& t) {
  // For "-12.50" the digits start at 1, the point is at 3, and the length must be 3 + 3 = 6.
  // "-.50" fails for want of a digit before the point, "12.5" by its length, and a second point
  // because it is no digit.
  const size_t first = !t.empty() && t[0] == '-' ? 1 : 0;
  const size_t point = t.find('.');
  if (point == std::string::npos || point == first || t.size() != point + 3) return false;
  for (size_t i = first; i < t.size(); ++i)
    if (i != point && !Digit(t[i])) return false;
  return true;
}

// The values of the coordinate attributes and the numbers of the path data.
std::vector<std::string> Coordinates(const std::string& svg) {
  std::vector<std::string> values;
  // The space before each name keeps apart what ends alike: " x=" does not match inside " cx=",
  // nor " width=" inside "stroke-width=".
  for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"",
                           " cy=\"", " r=\"", " width=\"", " height=\""}) {
    for (size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
      const size_t start = at + std::strlen(name);
      values.push_back(svg.substr(start, svg.find('"', start) - start));
    }
  }
  for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
    const size_t end = svg.find('"', at + 4);
    for (size_t step = at + 4; step < end;) {  // "M12.00,34.00 L..."
      // The last pair has no space after it within the path, so the closing quote bounds it.
      const size_t next = std::min(svg.find(' ', step), end);
      // Leaves out the command letter: "M12.00,34.00" gives "12.00,34.00", which is then split at
      // the comma.
      const std::string pair = svg.substr(step + 1, next - step - 1);
      values.push_back(pair.substr(0, pair.find(',')));
      values.push_back(pair.substr(pair.find(',') + 1));
      step = next + 1;
    }
  }
  return values;
}

TEST(SvgPlot, NumbersAreFixedWithTwoDecimals) {
  for (const Summary& s : {Typical(), Cubic(), Huge(), NotANumber(), WithInfinitePoint(),
                           SinglePoint(), EqualAbscissas(), EqualOrdinates()}) {
    const std::string svg = RenderSvg(s);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // A tiny negative number rounds to "-0.00", which must be written without its sign.
    EXPECT_EQ(svg.find("-0.00"), std::string::npos);
    // The root's sizes are whole pixels; everything after the title is fixed.
    const std::vector<std::string> values = Coordinates(svg.substr(svg.find("<title>")));
    // Guards the loop below: if the reader found no attributes, the loop would pass without
    // checking anything.
    EXPECT_GT(values.size(), 100u);
    for (const std::string& v : values) EXPECT_TRUE(FixedTwoDecimals(v)) << v;
  }
}

TEST(SvgPlot, NoPoints) {
  const std::string svg = RenderSvg(Summary());
  EXPECT_NE(svg.find(">no points to draw<"), std::string::npos);
  EXPECT_EQ(Count(svg, "<circle "), 0u);
}

// A text element of the SVG: where it stands, how, and what it says.
struct SvgText {
  double x = 0, y = 0;
  std::string anchor, content;
  bool rotated = false;
};

std::vector<SvgText> Texts(const std::string& svg) {
  std::vector<SvgText> texts;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const size_t open = svg.find('>', at);
    const std::string tag = svg.substr(at, open - at);
    const auto attribute = [&](const std::string& name) {
      // The 3 covers the space, the '=' and the opening quote around the name. The attribute must
      // be present in the tag, as x, y and text-anchor are in each text element read here.
      const size_t start = tag.find(" " + name + "=\"") + name.size() + 3;
      return tag.substr(start, tag.find('"', start) - start);
    };
    SvgText t;
    t.x = std::stod(attribute("x"));
    t.y = std::stod(attribute("y"));
    t.anchor = attribute("text-anchor");
    t.rotated = tag.find("rotate(-90 ") != std::string::npos;
    // The content is taken as it stands in the file, so escaped characters stay escaped.
    t.content = svg.substr(open + 1, svg.find("</text>", open) - open - 1);
    texts.push_back(t);
  }
  return texts;
}

// The legend's words for mnk, its continued lines joined by a space.
std::string LegendPolynomial(const std::string& svg) {
  std::string words;
  double firstX = 0;
  for (const SvgText& t : Texts(svg)) {
    if (t.content.rfind("mnk: ", 0) == 0) {
      words = t.content;
      firstX = t.x;
    } else if (!words.empty()) {
      // A line no further right than the first belongs to the next legend entry and ends the
      // polynomial.
      if (t.x <= firstX) break;  // continued lines stand further right
      words += " " + t.content;
    }
  }
  return words;
}

// The y tick labels of the main panel (above `split`) or of the residual one.
std::vector<std::string> YLabels(const std::string& svg, bool main, double split = 420) {
  std::vector<std::string> labels;
  // The y labels are set to end at their x, and the rotated titles are passed over. An x label may
  // end at its tick too, but it stands below the split and so cannot get among the main panel's
  // labels.
  for (const SvgText& t : Texts(svg))
    if (t.anchor == "end" && !t.rotated && (t.y < split) == main) labels.push_back(t.content);
  return labels;
}

TEST(SvgPlot, CurveAHairPastATickAddsNoEmptyBand) {
  const std::string svg = RenderSvg(LineToAThousand());
  // Labels come in document order, from the lowest tick up. The curve's ends, -5.24 and 1011.9,
  // pass 0 and 1000 by less than 2 % of the span, about 20, so no -200 or 1200 appears.
  EXPECT_EQ(YLabels(svg, true),
            (std::vector<std::string>{"0", "200", "400", "600", "800", "1000"}));
}

// In the face drawn no tick label character is wider than 0.64 of the font
// size (12 px), and no glyph reaches more than 0.24 of it below its baseline
// or 0.93 above: a rotated title whose baseline stands at x reaches from
// x - 11.2 to x + 2.9. It must stay on the page and clear of every y tick
// label, which ends 6 px left of its panel.
TEST(SvgPlot, RotatedTitlesClearTheWidestTickLabel) {
  const ShapeCase cases[] = {
      {"labels of 7 characters, as -200000", QuinticOfLongLabels()},
      {"labels of 12 characters: the panels move right", TwelveCharacterLabels()},
      {"labels of 1 character", Typical()},
      {"a cubic", Cubic()},
  };
  for (const ShapeCase& c : cases) {
    const std::vector<SvgText> texts = Texts(RenderSvg(c.summary));
    std::vector<double> titles;
    for (const SvgText& t : texts)
      if (t.rotated) titles.push_back(t.x);
    // One title for each panel. Fewer would let the loop below pass with little or nothing
    // checked.
    ASSERT_EQ(titles.size(), 2u) << c.edge;
    size_t labels = 0;
    for (const double title : titles) {
      EXPECT_GE(title - 0.93 * 12, 0) << c.edge;
      for (const SvgText& t : texts) {
        if (t.anchor != "end" || t.rotated) continue;
        ++labels;
        // The left edge at its worst: each character takes at most 7.68 px, so the 7 of -200000
        // reach 53.76 px left of the label's end and 12 characters reach 92.16 px.
        const double left = t.x - 0.64 * 12 * double(t.content.size());
        EXPECT_GT(left, title + 0.24 * 12) << c.edge << ": " << t.content;
      }
    }
    // Each label is counted once for each of the two titles, so 2 * 4 asks for at least four
    // labels in the picture.
    EXPECT_GE(labels, 2 * 4u) << c.edge;
  }
}

// An upper bound of a legend line's width in the face drawn: "m" is 0.98
// of the size, "+" and "=" 0.84, a space, point, colon or hyphen 0.37, a
// superscript 0.54, every other character (digits, letters) at most 0.64.
double LegendWidthBound(const std::string& text) {
  double em = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // counted with its lead byte
    // A byte from 0x80 up is here the lead byte of a superscript, the only characters beyond ASCII
    // in the legend lines measured. "x²" comes to 0.64 + 0.54 = 1.18 of the size, or 14.16 px.
    em += c >= 0x80                                      ? 0.54
          : c == 'm'                                     ? 0.98
          : c == '+' || c == '='                         ? 0.84
          : c == ' ' || c == '.' || c == ':' || c == '-' ? 0.37
                                                         : 0.64;
  }
  return em * 12;
}

TEST(SvgPlot, ALongPolynomialWrapsInsideThePage) {
  const std::string svg = RenderSvg(QuinticOfLongLabels());
  EXPECT_EQ(LegendPolynomial(svg),
            "mnk: y = 104596.27329164 - 81841.43222446 x + 17014.40301499 x² - 1292.23314037 x³ "
            "+ 32.30582851 x⁴ + 0.00000000 x⁵");
  double lowestLegend = 0;
  size_t mnkLines = 0;
  for (const SvgText& t : Texts(svg)) {
    // Relies on the legend's texts standing before those of the panels in the document.
    if (t.y >= 72 + 18) break;  // the legend ends before the first panel's labels
    lowestLegend = std::max(lowestLegend, t.y);
    EXPECT_LE(t.x + LegendWidthBound(t.content), 800) << t.content;
    // Adds 1 for the line that starts the polynomial and for each continued one. A break falls
    // before an operator, so a continued line starts with its sign.
    mnkLines += t.content.rfind("mnk: ", 0) == 0 || t.content[0] == '+' || t.content[0] == '-';
  }
  EXPECT_EQ(mnkLines, 2u);
  // The main panel starts below the legend's last line.
  const size_t clip = svg.find("<clipPath id=\"main-area\"><rect ");
  const size_t top = svg.find(" y=\"", clip) + 4;
  // stod stops at the closing quote. The 4 px cover the part of the glyphs below the baseline, at
  // most 0.24 * 12 = 2.88 px.
  EXPECT_GT(std::stod(svg.substr(top)), lowestLegend + 4);
}

TEST(SvgPlot, PolynomialSignsAndPowers) {
  Summary s = Typical();
  // The legend follows this list and not Degree, which is still 1 from the typical run.
  s.Coefficients = {
      Coefficient(0, -1, "    -1.00000000"),     Coefficient(1, 2, "     2.00000000"),
      Coefficient(2, -3, "    -3.00000000"),     Coefficient(3, 0, "     0.00000000"),
      Coefficient(4, 2.5e40, " 2.500000E+0040"), Coefficient(5, -1, "    -1.00000000")};
  // A leading minus stays with its number, while later ones become the operator between terms. A
  // zero term is kept, and a field in exponent form is copied as it is.
  EXPECT_EQ(LegendPolynomial(RenderSvg(s)),
            "mnk: y = -1.00000000 + 2.00000000 x - 3.00000000 x² + 0.00000000 x³"
            " + 2.500000E+0040 x⁴ - 1.00000000 x⁵");
}

// Long x labels (2^31 and 2^31 + 1, ten digits apart in the eleventh) take
// fewer ticks, and the last one ends at its tick instead of running off the
// picture: no two labels of the x axis overlap, none leaves the picture.
TEST(SvgPlot, LongXLabelsNeitherOverlapNorLeaveThePicture) {
  Summary s;
  s.PointCount = 2;
  s.Degree = 1;
  s.X = {2147483648.0, 2147483649.0};
  s.Y = {1, 2};
  const std::string svg = RenderSvg(s);
  struct Label {
    double left, right;
  };
  std::vector<Label> labels;
  // The x labels share the baseline 548, which tells them from all other texts. Moving that axis
  // in the layout means changing this string.
  const std::string marker = "\" y=\"548.00\" text-anchor=\"";
  for (size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
    // The x attribute stands just before the marker, so it is found by searching backwards from
    // it.
    const double x = std::stod(svg.substr(svg.rfind("x=\"", at) + 3));
    const std::string anchor =
        svg.substr(at + marker.size(), svg.find('"', at + marker.size()) - at - marker.size());
    const size_t open = svg.find('>', at) + 1;
    // A lower bound of the width: labels that overlap even by this measure overlap for certain.
    const double width =
        7.0 * static_cast<double>(svg.find('<', open) - open);  // at least this wide
    // A label anchored at its end lies wholly left of its tick; the others are centred on theirs.
    labels.push_back(anchor == "end" ? Label{x - width, x} : Label{x - width / 2, x + width / 2});
  }
  ASSERT_GE(labels.size(), 2u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(labels[i].left, 0) << i;
    EXPECT_LE(labels[i].right, 800) << i;
    if (i > 0) {
      // Comparing neighbours is enough, because the labels stand in the document from left to
      // right.
      EXPECT_GT(labels[i].left, labels[i - 1].right) << i;
    }
  }
}

}  // namespace

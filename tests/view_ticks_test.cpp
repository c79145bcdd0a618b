// SPDX-License-Identifier: MIT
// Axis ticks at round numbers, their labels, and the value ranges they cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/view_plot_summaries.h"
#include "view/ticks.h"

namespace {

// Tables of ranges go through NiceTicks or SnugTicks by way of one checker, which compares tick
// values, labels and axis ends. The axis ends are kept apart from the ticks because the two can
// differ: an axis may end at 1011.9 with its last tick at 1000. Further tests cover positions
// along an axis as wide as the double range, steps too small for a normal double, and the value
// ranges that points and curves span.
struct TickCase {
  const char* edge;
  double low, high;
  int wanted;
  std::vector<double> values;
  std::vector<std::string> labels;
  double axisLow, axisHigh;
};

// Each case's ticks, labels and axis ends from `ticks` (NiceTicks or SnugTicks).
template <size_t N>
void CheckTicks(AxisTicks (*ticks)(double, double, int), const TickCase (&cases)[N]) {
  // Both tick functions are called with all three arguments, since a default argument is lost
  // through a function pointer.
  for (const TickCase& c : cases) {
    const AxisTicks t = ticks(c.low, c.high, c.wanted);
    // The comparison has no tolerance: a tick at 0.6 must be the double written 0.6, whereas 3 *
    // 0.2 gives 0.6000000000000001. Negative zero equals zero here, so it is the label comparison
    // that catches a "-0.0".
    EXPECT_EQ(t.Values, c.values) << c.edge;
    EXPECT_EQ(TickLabels(t), c.labels) << c.edge;
    EXPECT_EQ(t.Low, c.axisLow) << c.edge;
    EXPECT_EQ(t.High, c.axisHigh) << c.edge;
  }
}

TEST(NiceTicks, Ranges) {
  // The quotient cases guard against rounding in the division by the step. 0.3 / 0.1 gives
  // 2.9999999999999996, and a bare floor would add a tick at 0.2; 0.14 / 0.02 gives
  // 7.000000000000001, and a bare ceiling would add one at 0.16. In the last case the step is
  // 1e308 and the next tick, 2e308, is no finite double, so the axis ends at the data instead.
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
  // High - Low overflows to infinity here. Dividing by it directly would put 0 at fraction 0
  // instead of 0.5, and would give NaN at the high end.
  const AxisTicks t = NiceTicks(-DBL_MAX, DBL_MAX);
  EXPECT_EQ(AxisFraction(t, -DBL_MAX), 0.0);
  EXPECT_EQ(AxisFraction(t, 0), 0.5);
  EXPECT_EQ(AxisFraction(t, DBL_MAX), 1.0);
  // AxisValue goes the other way, from a fraction back to a value, and must avoid the same
  // overflow.
  EXPECT_EQ(AxisValue(t, 0.5), 0.0);
  EXPECT_EQ(AxisValue(t, 1), DBL_MAX);
}

// Near the least normal double the step is subnormal: it must be read as it
// stands (an out-of-range read taken for 0 made the step 0, and the ticks
// never ended).
TEST(NiceTicks, SubnormalStepIsReadAsItStands) {
  // The spans are about 1e-310 and 1e-308, both below the least normal double of about 2.2e-308,
  // so a step that divides them is subnormal.
  for (const auto& [low, high] : {std::pair{1e-300, 1.0000000001e-300}, {2e-308, 3e-308}}) {
    const AxisTicks t = NiceTicks(low, high);
    // This one is an ASSERT because Values[1] is read below.
    ASSERT_GE(t.Values.size(), 2u) << low;
    EXPECT_LT(t.Values.size(), 20u) << low;
    // A step that rounds to 0 would repeat the same tick, so the second must be larger than the
    // first.
    EXPECT_GT(t.Values[1], t.Values[0]) << low;
    EXPECT_LE(t.Low, low) << low;
    EXPECT_GE(t.High, high) << low;
  }
}

// The y axes: the step from the span itself, and no tick beyond an end that
// passes the tick inside it by less than 2 % of the span.
TEST(SnugTicks, Ranges) {
  // The 2 % cases sit on either side of the limit. With data from 0 to 1020.4 the limit is 20.408
  // and the end passes 1000 by 20.4, so the axis stops at the data. At 1020.5 the limit is 20.41
  // and the excess is 20.5, so the tick at 1200 is added. In the first case a span rounded up to
  // 2000 before choosing a step of 500 would have drawn -500 to 1500.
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
  // The same checker serves here, but the axis ends now often equal the data's ends and not the
  // outer ticks, so a mix-up of the two shows.
  CheckTicks(SnugTicks, cases);
}

TEST(ValueRanges, FiniteValuesAndCurveReach) {
  // NaN and the infinities are skipped wherever they stand, even in first place, which leaves 1 to
  // 3.
  const ValueRange r = FiniteRange({kNaN, 3, -kInf, 1, kInf});
  EXPECT_TRUE(r.Any);
  EXPECT_EQ(r.Low, 1.0);
  EXPECT_EQ(r.High, 3.0);
  // Any is the sign that nothing finite was found; the ends are not checked in that case.
  EXPECT_FALSE(FiniteRange({kNaN, kInf}).Any);
  // The curve may reach one span (2) past the points each way, no further.
  const ValueRange reach = CurveRange(r, {1e300, -5, kNaN, 2});
  // The points span 1 to 3, so the limits are 1 - 2 = -1 and 3 + 2 = 5. The curve's -5 and 1e300
  // are cut back to them, and its NaN is ignored.
  EXPECT_EQ(reach.Low, -1.0);
  EXPECT_EQ(reach.High, 5.0);
  // Points of one value: the reach is their magnitude, or 1 at zero.
  EXPECT_EQ(CurveRange(FiniteRange({-2}), {100}).High, 0.0);
  // Around 0 the magnitude would give no room at all, so the reach is 1 and -100 is cut to -1.
  // Just above, the point -2 has a reach of 2, which cuts 100 to 0.
  EXPECT_EQ(CurveRange(FiniteRange({0}), {-100}).Low, -1.0);
  // A curve inside the points changes nothing.
  const ValueRange inside = CurveRange(r, {2, 2.5});
  // The curve can widen the points' range but not narrow it, so the points stay on the axis.
  EXPECT_EQ(inside.Low, 1.0);
  EXPECT_EQ(inside.High, 3.0);
}

}  // namespace

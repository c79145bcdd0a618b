// SPDX-License-Identifier: MIT
// The data both pictures draw: the points, the curves and the ranges.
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
#include "view/plot_model.h"

namespace {

TEST(PlotModel, TheYRangeIsThePointsAndTheCurves) {
  const PlotModel m = MakePlotModel(LineToAThousand());
  EXPECT_EQ(m.X, LineToAThousand().X);
  EXPECT_EQ(m.NotFinite, 0);
  ASSERT_EQ(m.SampleX.size(), size_t(CurveSamples));
  EXPECT_EQ(m.SampleX.front(), 0.0);
  EXPECT_EQ(m.SampleX.back(), 5.0);
  // The curve's ends, below the lowest point and above the highest.
  EXPECT_EQ(m.YRange.Low, -5.23809524);
  EXPECT_EQ(m.YRange.High, 203.42857143 * 5 + -5.23809524);
  // The residual range holds zero and every residual.
  EXPECT_EQ(m.ResidualRange.Low, -18.19);
  EXPECT_EQ(m.ResidualRange.High, 21.52);
}

TEST(PlotModel, PointsNotFiniteAreLeftOutWithTheirResiduals) {
  const PlotModel m = MakePlotModel(WithInfinitePoint());
  EXPECT_EQ(m.X, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(m.NotFinite, 1);
  EXPECT_EQ(m.ResidualX, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(m.Residual, (std::vector<double>{0, 0, 0}));
  // A single abscissa: the curves run over the axis nice ticks give it.
  const PlotModel single = MakePlotModel(SinglePoint());
  EXPECT_EQ(single.CurveLow, 1.8);
  EXPECT_EQ(single.CurveHigh, 2.2);
}

}  // namespace

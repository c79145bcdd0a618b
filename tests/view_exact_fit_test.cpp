// SPDX-License-Identifier: MIT
// The exact fit: the whole-number way against the plain rational way of the
// reference solver, and the exact residuals.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/view_rational_reference.h"
#include "tests/view_test_support.h"
#include "view/exact_fit.h"
#include "view/rational.h"

namespace {

using namespace reference;
using test::Hex;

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

}  // namespace

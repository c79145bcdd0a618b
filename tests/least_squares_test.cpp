// SPDX-License-Identifier: MIT
#include "solver/least_squares.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver/unchecked_solve.h"

namespace {

std::string Exact(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);
  return text;
}

struct Point {
  double x, y;
};

FitWorkspace Workspace(const std::vector<Point>& points, int degree) {
  FitWorkspace w{};
  w.PointCount = static_cast<int32_t>(points.size());
  w.Degree = degree;
  for (size_t p = 0; p < points.size(); ++p) {
    w.PointX[p + 1] = points[p].x;
    w.PointY[p + 1] = points[p].y;
  }
  return w;
}

struct FitCase {
  const char* edge;
  std::vector<Point> points;
  int degree;
  std::vector<const char*> coefficients;  // Rhs[1..degree+1], exact
};

TEST(Solve, CoefficientsAreExact) {
  const FitCase cases[] = {
      {"every step exact", {{0, 1}, {1, 3}, {2, 5}}, 1, {"1", "2"}},
      {"negative slope", {{0, 1}, {1, -1}}, 1, {"1", "-2"}},
      // The product subtracted in the third row keeps its 64-bit significand;
      // with every step rounded to a double this would end 0.7999999999999998,
      // 1.3285714285714285, -0.07142857142857142.
      {"degree 2 in extended precision",
       {{1, 2}, {2, 3}, {3, 5}, {4, 4}, {5, 6}},
       2,
       {"0.79999999999999893", "1.3285714285714292", "-0.071428571428571522"}},
      // The squares do not cancel: a tiny second pivot, no fault.
      {"tiny positive pivot",
       {{0.1, 1}, {0.1, 2}},
       1,
       {"-0.16673448626653106", "16.66734486266531"}},
      {"tiny negative pivot and +0 right-hand side", {{1.1, 1}, {1.1, 2}}, 1, {"1.5", "-0"}},
      // Each addition is rounded to a double: 1 + 2^-53 ties back to 1 twice.
      {"degree 0 sums round each step",
       {{0, 1}, {1, 0x1p-53}, {2, 0x1p-53}},
       0,
       {"0.33333333333333331"}},
      {"abscissa 0 contributes 0^0 = 1", {{0, 4}}, 0, {"4"}},
      {"negative zero abscissa", {{-0.0, 3}, {1, 5}}, 1, {"3", "2"}},
  };
  for (const FitCase& c : cases) {
    FitWorkspace w = Workspace(c.points, c.degree);
    Solve(w);
    for (size_t k = 0; k < c.coefficients.size(); ++k) {
      EXPECT_EQ(Exact(w.Rhs[k + 1]), c.coefficients[k]) << c.edge << ", a" << k;
    }
    // The system is reduced to the identity.
    for (int i = 1; i <= c.degree + 1; ++i)
      for (int j = 1; j <= c.degree + 1; ++j)
        EXPECT_EQ(w.Normal[i][j], i == j ? 1.0 : 0.0) << c.edge;
  }
}

TEST(Solve, NegativeDegreeLeavesTheSystemUntouched) {
  FitWorkspace w = Workspace({{1, 2}, {3, 4}}, -1);
  w.Rhs[1] = 7.5;
  w.Normal[1][1] = -3.25;
  Solve(w);
  EXPECT_EQ(w.Rhs[1], 7.5);
  EXPECT_EQ(w.Normal[1][1], -3.25);
}

struct FaultCase {
  const char* edge;
  std::vector<Point> points;
  int degree;
  FailureKind kind;
};

TEST(Solve, FaultsEndTheSolve) {
  const FaultCase cases[] = {
      {"no points: 0 / 0 at the first division", {}, 0, FailureKind::InvalidOp},
      {"repeated abscissa: second pivot and right-hand side both 0",
       {{2, 1}, {2, 3}},
       1,
       FailureKind::InvalidOp},
      {"one point, degree 2: zero pivot, non-zero right-hand side",
       {{14, 3.6e27}},
       2,
       FailureKind::ZeroDivide},
      {"power beyond the double range", {{1e200, 1}, {2e200, 1}}, 1, FailureKind::Overflow},
      {"product beyond the double range", {{1e300, 1e300}}, 1, FailureKind::Overflow},
  };
  for (const FaultCase& c : cases) {
    FitWorkspace w = Workspace(c.points, c.degree);
    try {
      Solve(w);
      ADD_FAILURE() << c.edge << ": no fault";
    } catch (const ProgramFailure& f) {
      EXPECT_EQ(f.Kind, c.kind) << c.edge;
    }
  }
}

// What one solve did: the fault it raised, if any, and the workspace after it.
struct SolveOutcome {
  bool faulted = false;
  ProgramFailure failure{};
  FitWorkspace after{};
};

SolveOutcome Outcome(const FitWorkspace& start, void (*solve)(FitWorkspace&)) {
  SolveOutcome o;
  o.after = start;
  try {
    solve(o.after);
  } catch (const ProgramFailure& f) {
    o.faulted = true;
    o.failure = f;
  }
  return o;
}

// Workspaces of every shape the dialogue can hand over, with abscissas and
// ordinates drawn to reach each fault: repeated abscissas (zero pivots), zeros
// of both signs, tiny values (subnormal powers), and magnitudes whose powers,
// products or quotients leave the double range in one phase or another.
FitWorkspace RandomWorkspace(std::mt19937_64& rng) {
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  const auto coordinate = [&](int scale) {
    switch (pick(8)) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return static_cast<double>(pick(7) - 3);
      case 3:
        return std::ldexp(static_cast<double>(pick(1 << 20)) - (1 << 19), -pick(1100));
      default: {
        const double m =
            static_cast<double>(static_cast<int64_t>(rng() >> 11) - (int64_t{1} << 52));
        return std::ldexp(m, pick(2 * scale + 1) - scale - 52);
      }
    }
  };
  FitWorkspace w{};
  w.PointCount = pick(8) == 0 ? -pick(3) : pick(MaxPoints + 1);
  w.Degree = pick(MaxTerms + 2) - 2;  // -2 .. 5
  const int scale = std::array<int, 4>{4, 40, 120, 1023}[pick(4)];
  const int distinct = 1 + pick(8);  // few distinct abscissas make the system singular
  double abscissas[8];
  for (double& x : abscissas) x = coordinate(scale);
  for (int p = 1; p <= MaxPoints; ++p) {
    w.PointX[p] = pick(2) == 0 ? abscissas[pick(distinct)] : coordinate(scale);
    w.PointY[p] = coordinate(scale);
  }
  return w;
}

// The fast run alone must meet a fault exactly when the checked run does, and
// otherwise leave the same workspace; the whole solve must raise the checked
// run's fault at its place, or leave the same workspace.
TEST(Solve, FastRunEqualsTheCheckedRunBitForBit) {
  std::mt19937_64 rng(0x501BE);
  long outcomes[4] = {};  // no fault, then by kind: invalid operation, zero divide, overflow
  for (int n = 0; n < 40000; ++n) {
    const FitWorkspace start = RandomWorkspace(rng);
    const SolveOutcome checked = Outcome(start, SolveChecked);
    FitWorkspace unchecked = start;
    ASSERT_EQ(SolveUnchecked(unchecked), !checked.faulted) << "case " << n;
    if (!checked.faulted) {
      ASSERT_EQ(std::memcmp(&unchecked, &checked.after, sizeof unchecked), 0) << "case " << n;
    }
    const SolveOutcome whole = Outcome(start, Solve);
    ASSERT_EQ(whole.faulted, checked.faulted) << "case " << n;
    if (checked.faulted) {
      ASSERT_EQ(whole.failure.Kind, checked.failure.Kind) << "case " << n;
      ASSERT_EQ(whole.failure.Place, checked.failure.Place) << "case " << n;
    }
    ASSERT_EQ(std::memcmp(&whole.after, &checked.after, sizeof whole.after), 0) << "case " << n;
    const FailureKind kind = checked.failure.Kind;
    ++outcomes[!checked.faulted                  ? 0
               : kind == FailureKind::InvalidOp  ? 1
               : kind == FailureKind::ZeroDivide ? 2
                                                 : 3];
  }
  std::printf("no fault %ld, invalid operation %ld, zero divide %ld, overflow %ld\n", outcomes[0],
              outcomes[1], outcomes[2], outcomes[3]);
  for (long count : outcomes) EXPECT_GT(count, 200);
}

TEST(Solve, FastRunLeavesTheWorkspaceAsItWasWhenItMeetsAFault) {
  const FitWorkspace cases[] = {
      Workspace({{2, 1}, {2, 3}}, 1),  // 0 / 0 in the second row
      Workspace({{1e200, 1}}, 1),      // a power sum beyond the double range
      Workspace({{14, 3.6e27}}, 2),    // a zero pivot, non-zero right-hand side
  };
  for (const FitWorkspace& start : cases) {
    FitWorkspace w = start;
    EXPECT_FALSE(SolveUnchecked(w));
    EXPECT_EQ(std::memcmp(&w, &start, sizeof w), 0);
  }
}

// The fast run forms each power of a point once, in a line of products of
// its own; each must be the checked run's power bit for bit, or the sums of
// the two runs part (the solve as a whole rarely shows a power one unit off
// in its last place, which the double sums round away). Bases of every
// kind: zeros, subnormal, tiny and huge ones whose powers leave the double
// range, and ordinary ones, whose powers round.
TEST(UncheckedPowers, EachIsTheCheckedPowerBitForBit) {
  std::mt19937_64 rng(0x90E5);
  long rounded = 0;  // powers with bits below a double's last place
  for (int n = 0; n < 20000; ++n) {
    const int scale = std::array<int, 4>{2, 30, 300, 1020}[rng() % 4];
    const double m = static_cast<double>(static_cast<int64_t>(rng() >> 11) - (int64_t{1} << 52));
    const double x = n < 4 ? std::array<double, 4>{0.0, -0.0, 0x1p-1074, -0x1.8p-1060}[n]
                           : std::ldexp(m, static_cast<int>(rng() % (2 * scale + 1)) - scale - 52);
    const int highest = n < 4 ? MaxPower : static_cast<int>(rng() % (MaxPower + 1));
    ExtendedBits power[MaxPower + 1];
    UncheckedPowers(x, highest, power);
    for (int k = 0; k <= highest; ++k) {
      const ExtendedBits checked = RaisePower(x, k).Bits();
      ASSERT_EQ(power[k].SignExponent, checked.SignExponent) << x << "^" << k;
      ASSERT_EQ(power[k].Significand, checked.Significand) << x << "^" << k;
      rounded += k >= 2 && (checked.Significand & 0x7FF) != 0;
    }
  }
  EXPECT_GT(rounded, 10000);
}

TEST(IntegerPower, SquareAndMultiplyRoundsEveryProduct) {
  // 1.113 is a base for which the order of the products shows: repeated
  // multiplication gives other roundings for x^4 and x^5.
  const ExtendedReal x = ExtendedReal::Widen(1.113);
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  const ExtendedReal x2 = x * x;
  // x^3 = (1 * x) * (x * x); x^4 = 1 * ((x * x) * (x * x)); x^5 = (1 * x) * (x^2)^2.
  EXPECT_TRUE(IntegerPower(x, 3) == (one * x) * x2);
  EXPECT_TRUE(IntegerPower(x, 4) == one * (x2 * x2));
  EXPECT_TRUE(IntegerPower(x, 5) == (one * x) * (x2 * x2));
  EXPECT_FALSE(IntegerPower(x, 4) == x2 * x * x);
  EXPECT_FALSE(IntegerPower(x, 5) == x2 * x * x * x);
  EXPECT_TRUE(IntegerPower(x, 0) == one);
  EXPECT_TRUE(IntegerPower(x, -2) == one / x2);
  // 0^0 is 1 and 0^k is +0, also for a negative zero base.
  EXPECT_TRUE(RaisePower(0.0, 0) == one);
  EXPECT_FALSE(RaisePower(-0.0, 3).SignBit());
  EXPECT_TRUE(RaisePower(-0.0, 3) == ExtendedReal());
}

}  // namespace

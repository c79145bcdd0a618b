// SPDX-License-Identifier: MIT
#include "solver/least_squares.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "extended/extended_real.h"
#include "extended/unchecked_real.h"
#include "solver/phases.h"

namespace {

// The solver's phases in their literal form: every power
// evaluated afresh by the power operation, every element of the matrix its
// own sum. The reference the product's phases are held to, bit for bit and
// fault for fault.
namespace literal {

ExtendedReal Wide(double d) {
  return ExtendedReal::Widen(d);
}

// base^e by right-to-left square-and-multiply, each product rounded.
ExtendedReal IntegerPower(ExtendedReal base, int32_t e) {
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  ExtendedReal result = one;
  if (e == 0) return result;
  ExtendedReal square = base;
  uint32_t bits = e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e);
  for (;;) {
    if (bits & 1) result = result * square;
    bits >>= 1;
    if (bits == 0) break;
    square = square * square;
  }
  if (e < 0) result = one / result;
  return result;
}

// x^0 = 1 for every x, 0^k = +0 for k > 0 (also for -0), otherwise IntegerPower.
ExtendedReal RaisePower(double base, int32_t exponent) {
  if (exponent == 0) return ExtendedReal::FromInteger(1);
  const ExtendedReal b = Wide(base);
  if (b == ExtendedReal() && exponent > 0) return ExtendedReal();
  return IntegerPower(b, exponent);
}

void Solve(FitWorkspace& w) {
  const int terms = w.Degree + 1;
  // Phase 1: every element is its own sum, every power evaluated afresh.
  for (int i = 1; i <= terms; ++i) {
    const int k = i - 1;
    w.Rhs[i] = 0;
    for (int p = 1; p <= w.PointCount; ++p) {
      w.Rhs[i] = RoundToDouble(RaisePower(w.PointX[p], k) * Wide(w.PointY[p]) + Wide(w.Rhs[i]));
    }
    for (int j = 1; j <= terms; ++j) {
      w.Normal[i][j] = 0;
      for (int p = 1; p <= w.PointCount; ++p) {
        w.Normal[i][j] =
            RoundToDouble(RaisePower(w.PointX[p], (i - 1) + (j - 1)) + Wide(w.Normal[i][j]));
      }
    }
  }
  // Phase 2: each pivot row divided by its pivot, then the column cleared below it.
  for (int i = 1; i <= terms; ++i) {
    const double pivot = w.Normal[i][i];
    w.Rhs[i] = RoundToDouble(Wide(w.Rhs[i]) / Wide(pivot));
    for (int j = 1; j <= terms; ++j) {
      w.Normal[i][j] = RoundToDouble(Wide(w.Normal[i][j]) / Wide(pivot));
    }
    for (int r = i + 1; r <= terms; ++r) {
      const double factor = w.Normal[r][i];
      for (int j = 1; j <= terms; ++j) {
        w.Normal[r][j] = RoundToDouble(Wide(w.Normal[r][j]) - Wide(w.Normal[i][j]) * Wide(factor));
      }
      w.Rhs[r] = RoundToDouble(Wide(w.Rhs[r]) - Wide(factor) * Wide(w.Rhs[i]));
    }
  }
  // Phase 3: back substitution.
  for (int i = terms; i >= 1; --i) {
    for (int r = i - 1; r >= 1; --r) {
      const double pivot = w.Normal[r][i];
      w.Normal[r][i] = 0;
      w.Rhs[r] = RoundToDouble(Wide(w.Rhs[r]) - Wide(w.Rhs[i]) * Wide(pivot));
    }
  }
}

}  // namespace literal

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
      // Sums that start at +0 and stay there for a point or more, or pass
      // through subnormal doubles on the way: each partial sum is stored as
      // a double and widened again for the next term, so a +0 or subnormal
      // partial sum must be taken as it is (a normal reading of its bits
      // adds 2^-1023).
      {"power sums start at +0: 0 then 1e-150",
       {{0, 0}, {1e-150, 1.5e-158}},
       1,
       {"3.9099156830914658e-174", "1.4999999999999992e-08"}},
      {"the right-hand side stays +0 for two points", {{0, 0}, {0, 0}, {1, 2}}, 1, {"0", "2"}},
      {"a square sum through subnormals",
       {{1e-160, 1}, {2e-160, 2}, {1, 3}},
       1,
       {"1.5", "1.4999999999999998"}},
      {"right-hand sides subnormal all the way",
       {{1, 1e-310}, {2, -1e-310}, {3, 5e-324}},
       1,
       {"9.9999999999984873e-311", "-4.9999999999992436e-311"}},
      {"+0, then a subnormal, then -0 added",
       {{0, 0}, {0, 1e-320}, {1e-300, -0.0}},
       0,
       {"3.3349431094284142e-321"}},
      {"squares subnormal, the pivot near them",
       {{1e-160, 0}, {2e-160, 1}, {3e-160, 0}},
       1,
       {"0.3333333333333332", "5.5525171843565079e+143"}},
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

// Any negative degree, down to the least a whole number can be: twice it
// would not be a number of powers.
TEST(Solve, NegativeDegreeLeavesTheSystemUntouched) {
  for (const int32_t degree : {-1, -2, -1846049567, INT32_MIN}) {
    FitWorkspace w = Workspace({{1, 2}, {3, 4}}, degree);
    w.Rhs[1] = 7.5;
    w.Normal[1][1] = -3.25;
    Solve(w);
    EXPECT_EQ(w.Rhs[1], 7.5) << degree;
    EXPECT_EQ(w.Normal[1][1], -3.25) << degree;
  }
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

// Workspaces aimed at the edges where the two forms of the assembly could
// part: abscissas whose powers x^2 .. x^10, and ordinates whose products and
// sums, land within a few units of the double range's end (the literal form
// meets the sums row by row, the product point by point), counts that carry
// a sum just over it, and repeated abscissas for zero pivots beside them.
FitWorkspace AdversarialWorkspace(std::mt19937_64& rng) {
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  const auto nearEdge = [&](int root) {
    // 2^(1024 / root) nudged by a few units either way, of either sign.
    const double edge = std::ldexp(std::exp2(1024.0 / root - std::floor(1024.0 / root)),
                                   static_cast<int>(std::floor(1024.0 / root)) - 1);
    double v = edge;
    for (int n = pick(9) - 4; n != 0; n += n > 0 ? -1 : 1) {
      v = std::nextafter(v, n > 0 ? INFINITY : 0.0);
    }
    v = std::ldexp(v, -pick(7));  // sums of up to 64 such terms reach the end
    return pick(2) == 0 ? v : -v;
  };
  FitWorkspace w{};
  w.PointCount = 1 + pick(MaxPoints);
  w.Degree = pick(MaxTerms);
  const int distinct = 1 + pick(4);
  double abscissas[4];
  for (double& x : abscissas) x = pick(3) == 0 ? nearEdge(1 + pick(10)) : pick(5) - 2.0;
  for (int p = 1; p <= w.PointCount; ++p) {
    w.PointX[p] = pick(3) != 0 ? abscissas[pick(distinct)] : nearEdge(1 + pick(10));
    w.PointY[p] = pick(2) == 0 ? nearEdge(1 + pick(6)) : pick(7) - 3.0;
  }
  return w;
}

// The product's solve against the literal phases: the checked run of the
// same phases, the unchecked run and the whole solve each give the literal
// form's workspace bit for bit or its fault class; the unchecked run leaves
// the workspace as it was when it meets a fault, and the whole solve raises
// the checked run's fault at its place. With 40,000 random and 20,000
// adversarial workspaces, a good share of them faulting in every class.
TEST(Solve, EqualsTheLiteralPhasesBitForBitAndFaultForFault) {
  std::mt19937_64 rng(0x501BE);
  long outcomes[4] = {};  // no fault, then by kind: invalid operation, zero divide, overflow
  for (int n = 0; n < 60000; ++n) {
    const FitWorkspace start = n < 40000 ? RandomWorkspace(rng) : AdversarialWorkspace(rng);
    const SolveOutcome reference = Outcome(start, literal::Solve);
    const SolveOutcome checked = Outcome(start, SolveChecked);
    ASSERT_EQ(checked.faulted, reference.faulted) << "case " << n;
    if (reference.faulted) {
      ASSERT_EQ(checked.failure.Kind, reference.failure.Kind) << "case " << n;
      ASSERT_EQ(std::memcmp(&checked.after, &start, sizeof start), 0) << "case " << n;
    } else {
      ASSERT_EQ(std::memcmp(&checked.after, &reference.after, sizeof start), 0) << "case " << n;
    }
    FitWorkspace unchecked = start;
    ASSERT_EQ(SolveUnchecked(unchecked), !reference.faulted) << "case " << n;
    ASSERT_EQ(std::memcmp(&unchecked, reference.faulted ? &start : &reference.after, sizeof start),
              0)
        << "case " << n;
    const SolveOutcome whole = Outcome(start, Solve);
    ASSERT_EQ(whole.faulted, checked.faulted) << "case " << n;
    if (checked.faulted) {
      ASSERT_EQ(whole.failure.Kind, checked.failure.Kind) << "case " << n;
      ASSERT_EQ(whole.failure.Place, checked.failure.Place) << "case " << n;
    }
    ASSERT_EQ(std::memcmp(&whole.after, &checked.after, sizeof whole.after), 0) << "case " << n;
    const FailureKind kind = reference.failure.Kind;
    ++outcomes[!reference.faulted                ? 0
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

// The phases form each power of a point once, each from an earlier one;
// each must be the power operation's bit for bit, in both arithmetics, or
// the sums part from the literal form's (the solve as a whole rarely shows a
// power one unit off in its last place, which the double sums round away).
// Bases of every kind: zeros, subnormal, tiny and huge ones whose powers
// leave the double range, and ordinary ones, whose powers round.
TEST(PowersOf, EachIsThePowerOperationsBitForBit) {
  std::mt19937_64 rng(0x90E5);
  long rounded = 0;  // powers with bits below a double's last place
  for (int n = 0; n < 20000; ++n) {
    const int scale = std::array<int, 4>{2, 30, 300, 1020}[rng() % 4];
    const double m = static_cast<double>(static_cast<int64_t>(rng() >> 11) - (int64_t{1} << 52));
    const double x = n < 4 ? std::array<double, 4>{0.0, -0.0, 0x1p-1074, -0x1.8p-1060}[n]
                           : std::ldexp(m, static_cast<int>(rng() % (2 * scale + 1)) - scale - 52);
    const int highest = n < 4 ? MaxPower : static_cast<int>(rng() % (MaxPower + 1));
    UncheckedReal fast[MaxPower + 1];
    ExtendedReal checked[MaxPower + 1];
    PowersOf(UncheckedReal::Widen(x), highest, fast);
    PowersOf(ExtendedReal::Widen(x), highest, checked);
    for (int k = 0; k <= highest; ++k) {
      const ExtendedBits expected = literal::RaisePower(x, k).Bits();
      ASSERT_EQ(fast[k].Bits().SignExponent, expected.SignExponent) << x << "^" << k;
      ASSERT_EQ(fast[k].Bits().Significand, expected.Significand) << x << "^" << k;
      ASSERT_EQ(checked[k].Bits().SignExponent, expected.SignExponent) << x << "^" << k;
      ASSERT_EQ(checked[k].Bits().Significand, expected.Significand) << x << "^" << k;
      rounded += k >= 2 && (expected.Significand & 0x7FF) != 0;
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
  EXPECT_TRUE(literal::IntegerPower(x, 3) == (one * x) * x2);
  EXPECT_TRUE(literal::IntegerPower(x, 4) == one * (x2 * x2));
  EXPECT_TRUE(literal::IntegerPower(x, 5) == (one * x) * (x2 * x2));
  EXPECT_FALSE(literal::IntegerPower(x, 4) == x2 * x * x);
  EXPECT_FALSE(literal::IntegerPower(x, 5) == x2 * x * x * x);
  EXPECT_TRUE(literal::IntegerPower(x, 0) == one);
  EXPECT_TRUE(literal::IntegerPower(x, -2) == one / x2);
  // 0^0 is 1 and 0^k is +0, also for a negative zero base.
  EXPECT_TRUE(literal::RaisePower(0.0, 0) == one);
  EXPECT_FALSE(literal::RaisePower(-0.0, 3).SignBit());
  EXPECT_TRUE(literal::RaisePower(-0.0, 3) == ExtendedReal());
}

}  // namespace

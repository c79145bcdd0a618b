// SPDX-License-Identifier: MIT
// The least-squares fit in exact rational arithmetic: the normal equations of
// the stored doubles, solved with row exchanges, and the condition number.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

using RationalMatrix = std::vector<std::vector<mpq_class>>;

struct ExactSystem {
  RationalMatrix Normal;       // Normal[i][j] = sum of x^(i+j), from 0
  std::vector<mpq_class> Rhs;  // Rhs[i] = sum of y x^i
};

// The points as integers over powers of two, x = X / 2^XShift and
// y = Y / 2^YShift (every double is one), so that sums of powers and
// residuals are integer arithmetic, with no fraction to reduce on the way.
struct ScaledPoints {
  std::vector<mpz_class> X, Y;
  unsigned long XShift = 0, YShift = 0;
};
ScaledPoints ScalePoints(const std::vector<double>& x, const std::vector<double>& y);

// The normal equations for `terms` coefficients (powers 0 .. terms-1); x^0 is
// 1 for every x, as mnk takes it.
ExactSystem NormalEquations(const ScaledPoints& points, int terms);

// The solution by elimination with row exchanges; none when singular.
std::optional<std::vector<mpq_class>> SolveExact(RationalMatrix a, std::vector<mpq_class> b);

// The inverse by Gauss-Jordan elimination with row exchanges; none when singular.
std::optional<RationalMatrix> Inverse(RationalMatrix a);

// ||A||_1: the largest column sum of magnitudes.
mpq_class OneNorm(const RationalMatrix& a);

// The residuals y - p(x) of the polynomial with coefficients c (power
// order) at the points, exactly.
struct ExactResiduals {
  mpq_class SumOfSquares;        // of the residuals
  mpq_class TotalSumOfSquares;   // of the ordinates about their mean
  mpq_class Largest;             // the largest magnitude
  size_t LargestAt = 0;          // its point, from 0 (the first of equals)
  std::vector<double> PerPoint;  // each residual rounded to the nearest double
};
ExactResiduals Residuals(const std::vector<mpq_class>& c, const ScaledPoints& points);

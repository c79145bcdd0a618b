// SPDX-License-Identifier: MIT
// The least-squares fit in exact arithmetic: the normal equations of the
// stored doubles in whole numbers, solved by fraction-free elimination, the
// inverse's diagonal and the condition number, and the exact residuals.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

// The points as integers over powers of two, x = X / 2^XShift and
// y = Y / 2^YShift (every double is one), so that sums of powers and
// residuals are integer arithmetic, with no fraction to reduce on the way.
struct ScaledPoints {
  std::vector<mpz_class> X, Y;
  unsigned long XShift = 0, YShift = 0;
};
ScaledPoints ScalePoints(const std::vector<double>& x, const std::vector<double>& y);

// The normal equations in whole numbers. With x = X / 2^s and y = Y / 2^t,
// sum x^k = PowerSums[k] / 2^(k s) and sum y x^i = Moments[i] / 2^(t + i s);
// so the normal matrix is D H D, with the Hankel matrix H[i][j] =
// PowerSums[i+j] and D = diag(2^(-i s)), and the system D H D c =
// D Moments / 2^t is H z = Moments with c[i] = z[i] 2^(i s - t). It is
// solved in whole numbers, and only the solution becomes a fraction. x^0 is
// 1 for every x, as mnk takes it.
struct WholeSystem {
  std::vector<mpz_class> PowerSums;  // of X^0 .. X^(2 terms - 2)
  std::vector<mpz_class> Moments;    // of Y X^0 .. Y X^(terms - 1)
  unsigned long XShift = 0, YShift = 0;
};
WholeSystem WholeNormalEquations(const ScaledPoints& points, int terms);

// The exact solution of the normal equations, power order; none when singular.
std::optional<std::vector<mpq_class>> SolveNormalEquations(const WholeSystem& system);

// What the statistics and the condition take from the inverse N^-1 of the
// normal matrix N: its diagonal, and ||N||_1 ||N^-1||_1 (the largest column
// sums of magnitudes) rounded to the nearest double.
struct NormalInverse {
  std::vector<mpq_class> Diagonal;
  double Condition = 0;
};
std::optional<NormalInverse> InvertNormalEquations(const WholeSystem& system);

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

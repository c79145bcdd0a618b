// SPDX-License-Identifier: MIT
// The statistics of the exact least-squares fit, the figures the summary of a
// linear model in statistics packages shows: per coefficient its standard
// error, t value and two-sided p-value; for the fit the residual standard
// error on its degrees of freedom, R², adjusted R², and the F statistic with
// its p-value. Everything stays an exact rational up to the last step: a
// square root is correctly rounded to the nearest double (MPFR), a p-value
// comes from the distributions of Boost.Math.
#pragma once

#include <gmpxx.h>

#include <optional>

#include "view/exact_fit.h"
#include "view/summary.h"

// What the figures are made of, all exact.
struct ExactFitFacts {
  std::vector<mpq_class> Coefficients;     // power order
  std::vector<mpq_class> InverseDiagonal;  // of the normal matrix's inverse
  mpq_class SumOfSquares;                  // of the residuals
  mpq_class TotalSumOfSquares;             // of the ordinates about their mean
  long Points = 0;
};

// The figures; those that do not exist are absent.
FitStatistics Statistics(const ExactFitFacts& fit);

// The square root of q >= 0, correctly rounded to the nearest double; 0
// for q <= 0.
double SquareRoot(const mpq_class& q);
// The same for num / den, which need not be in lowest terms.
double SquareRoot(const mpz_class& num, const mpz_class& den);

// The two-sided p-value of t under Student's t with df > 0 degrees of freedom.
double TwoSidedP(double t, long df);

// The p-value of the partial F test that the `dropped` terms of the fit with
// residual sum of squares `high` (df degrees of freedom) are jointly zero,
// against the lower fit with `low`; none when df is 0, as the higher fit then
// leaves no residual variance to test against. With `high` 0 the p-value is
// 1 when the lower fit is exact too (the dropped terms add nothing), else 0.
std::optional<double> PartialFP(const mpq_class& low, const mpq_class& high, long dropped, long df);

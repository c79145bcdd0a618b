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

// The normal equations for `terms` coefficients (powers 0 .. terms-1); x^0 is
// 1 for every x, as mnk takes it.
ExactSystem NormalEquations(const std::vector<double>& x, const std::vector<double>& y, int terms);

// The solution by elimination with row exchanges; none when singular.
std::optional<std::vector<mpq_class>> SolveExact(RationalMatrix a, std::vector<mpq_class> b);

// The inverse by Gauss-Jordan elimination with row exchanges; none when singular.
std::optional<RationalMatrix> Inverse(RationalMatrix a);

// ||A||_1: the largest column sum of magnitudes.
mpq_class OneNorm(const RationalMatrix& a);

// p(x) = sum of c[k] x^k, exactly, by Horner's rule.
mpq_class Evaluate(const std::vector<mpq_class>& c, const mpq_class& x);

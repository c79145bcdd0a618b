// SPDX-License-Identifier: MIT
// The reference the exact fit is held against: the normal equations in
// rationals, solved the plain way, by elimination with row exchanges, for
// any matrix; the inverse by Gauss-Jordan elimination, and the 1-norm.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "view/exact_fit.h"

namespace reference {

using RationalMatrix = std::vector<std::vector<mpq_class>>;
struct ExactSystem {
  RationalMatrix Normal;       // Normal[i][j] = sum of x^(i+j), from 0
  std::vector<mpq_class> Rhs;  // Rhs[i] = sum of y x^i
};

// The first row from `column` down with a non-zero entry there, or -1. Exact
// arithmetic needs no largest pivot: any non-zero one is as good.
inline int PivotRow(const RationalMatrix& a, size_t column) {
  for (size_t r = column; r < a.size(); ++r)
    if (sgn(a[r][column]) != 0) return static_cast<int>(r);
  return -1;
}

// The normal equations for `terms` coefficients (powers 0 .. terms-1).
inline ExactSystem NormalEquations(const ScaledPoints& points, int terms) {
  const WholeSystem whole = WholeNormalEquations(points, terms);
  const size_t n = whole.Moments.size();
  // sum x^k = (sum X^k) / 2^(k XShift), and so on: a Hankel matrix of the power sums.
  const auto over = [](const mpz_class& num, unsigned long shift) {
    mpq_class q(num);
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), shift);  // stays in lowest terms
    return q;
  };
  ExactSystem s{RationalMatrix(n, std::vector<mpq_class>(n)), std::vector<mpq_class>(n)};
  for (size_t i = 0; i < n; ++i) {
    s.Rhs[i] = over(whole.Moments[i], whole.YShift + i * whole.XShift);
    for (size_t j = 0; j < n; ++j)
      s.Normal[i][j] = over(whole.PowerSums[i + j], (i + j) * whole.XShift);
  }
  return s;
}

// The solution by elimination with row exchanges; none when singular.
inline std::optional<std::vector<mpq_class>> SolveExact(RationalMatrix a,
                                                        std::vector<mpq_class> b) {
  const size_t n = a.size();
  // 1. Forward elimination, exchanging rows where a pivot is zero.
  for (size_t i = 0; i < n; ++i) {
    const int pivot = PivotRow(a, i);
    if (pivot < 0) return std::nullopt;
    std::swap(a[i], a[static_cast<size_t>(pivot)]);
    std::swap(b[i], b[static_cast<size_t>(pivot)]);
    for (size_t r = i + 1; r < n; ++r) {
      if (sgn(a[r][i]) == 0) continue;
      const mpq_class factor = a[r][i] / a[i][i];
      for (size_t j = i; j < n; ++j) a[r][j] -= factor * a[i][j];
      b[r] -= factor * b[i];
    }
  }
  // 2. Back substitution.
  std::vector<mpq_class> c(n);
  for (size_t i = n; i-- > 0;) {
    mpq_class sum = b[i];
    for (size_t j = i + 1; j < n; ++j) sum -= a[i][j] * c[j];
    c[i] = sum / a[i][i];
  }
  return c;
}

// The inverse by Gauss-Jordan elimination with row exchanges; none when singular.
inline std::optional<RationalMatrix> Inverse(RationalMatrix a) {
  const size_t n = a.size();
  RationalMatrix inv(n, std::vector<mpq_class>(n));
  for (size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (size_t i = 0; i < n; ++i) {
    const int pivot = PivotRow(a, i);
    if (pivot < 0) return std::nullopt;
    std::swap(a[i], a[static_cast<size_t>(pivot)]);
    std::swap(inv[i], inv[static_cast<size_t>(pivot)]);
    const mpq_class scale = a[i][i];
    for (size_t j = 0; j < n; ++j) {
      a[i][j] /= scale;
      inv[i][j] /= scale;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == i || sgn(a[r][i]) == 0) continue;
      const mpq_class factor = a[r][i];
      for (size_t j = 0; j < n; ++j) {
        a[r][j] -= factor * a[i][j];
        inv[r][j] -= factor * inv[i][j];
      }
    }
  }
  return inv;
}

// ||A||_1: the largest column sum of magnitudes.
inline mpq_class OneNorm(const RationalMatrix& a) {
  mpq_class largest = 0;
  for (size_t j = 0; j < (a.empty() ? 0 : a[0].size()); ++j) {
    mpq_class sum = 0;
    for (const auto& row : a) sum += abs(row[j]);
    if (sum > largest) largest = sum;
  }
  return largest;
}

}  // namespace reference

// SPDX-License-Identifier: MIT
#include "view/exact_fit.h"

#include <algorithm>
#include <cmath>

#include "view/rational.h"

namespace {

using WholeMatrix = std::vector<std::vector<mpz_class>>;

// Fraction-free Gauss-Jordan elimination of the rows [A | B], A square.
// Step i takes the pivot a = rows[i][i] and replaces every entry e outside
// the pivot's row and column by (a e - (e's row entry in column i) (pivot
// row's entry in e's column)) / p, with p the previous step's pivot (1 at
// first). Each entry is then a minor of [A | B], so the division is exact
// and nothing but whole numbers appears; the pivots are the leading
// principal minors of A. At the end A has become d I, with d = det A, and the
// rest of each row is d times the solution of A Z = B. For a normal matrix
// (a Gram matrix, positive semidefinite) a leading principal minor is 0 only
// when the matrix is singular, so no row exchange is ever needed: a zero
// pivot means singular, and the result is none.
std::optional<mpz_class> EliminateWithoutFractions(WholeMatrix& rows) {
  const size_t n = rows.size();
  mpz_class previous = 1;
  for (size_t i = 0; i < n; ++i) {
    if (sgn(rows[i][i]) == 0) return std::nullopt;
    for (size_t r = 0; r < n; ++r) {
      if (r == i) continue;
      for (size_t j = 0; j < rows[r].size(); ++j) {
        if (j == i) continue;
        rows[r][j] = rows[i][i] * rows[r][j] - rows[r][i] * rows[i][j];
        mpz_divexact(rows[r][j].get_mpz_t(), rows[r][j].get_mpz_t(), previous.get_mpz_t());
      }
      rows[r][i] = 0;
    }
    previous = rows[i][i];
  }
  return previous;
}

// The rows [H | 0] with H[i][j] = PowerSums[i+j] and `extra` columns of 0.
WholeMatrix Hankel(const WholeSystem& system, size_t extra) {
  const size_t n = system.Moments.size();
  WholeMatrix rows(n, std::vector<mpz_class>(n + extra));
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) rows[i][j] = system.PowerSums[i + j];
  return rows;
}

}  // namespace

ScaledPoints ScalePoints(const std::vector<double>& x, const std::vector<double>& y) {
  // 1. Each double as m * 2^e with an odd m of at most 53 bits (or 0), so
  // that the shifts below are as small as the values allow.
  const auto split = [](const std::vector<double>& values, std::vector<mpz_class>& m,
                        std::vector<int>& e) {
    for (double v : values) {
      int exponent = 0;
      const double fraction = std::frexp(v, &exponent);  // v = fraction * 2^exponent, exactly
      mpz_class whole(std::ldexp(fraction, 53));         // a whole number below 2^53
      const unsigned long zeros = sgn(whole) == 0 ? 0 : mpz_scan1(whole.get_mpz_t(), 0);
      whole >>= zeros;
      m.push_back(whole);
      e.push_back(exponent - 53 + static_cast<int>(zeros));
    }
  };
  ScaledPoints p;
  std::vector<int> ex, ey;
  split(x, p.X, ex);
  split(y, p.Y, ey);
  // 2. One shift for all abscissas, one for all ordinates: the smallest
  // exponent's, so that every scaled value is whole.
  const auto shiftOf = [](const std::vector<int>& e) {
    int lowest = 0;
    for (int v : e) lowest = std::min(lowest, v);
    return static_cast<unsigned long>(-lowest);
  };
  p.XShift = shiftOf(ex);
  p.YShift = shiftOf(ey);
  for (size_t i = 0; i < p.X.size(); ++i) {
    p.X[i] <<= static_cast<unsigned long>(static_cast<long>(ex[i]) + static_cast<long>(p.XShift));
    p.Y[i] <<= static_cast<unsigned long>(static_cast<long>(ey[i]) + static_cast<long>(p.YShift));
  }
  return p;
}

WholeSystem WholeNormalEquations(const ScaledPoints& points, int terms) {
  const size_t n = terms > 0 ? static_cast<size_t>(terms) : 0;
  WholeSystem s{std::vector<mpz_class>(n == 0 ? 0 : 2 * n - 1), std::vector<mpz_class>(n),
                points.XShift, points.YShift};
  for (size_t p = 0; p < points.X.size(); ++p) {
    mpz_class power = 1;
    for (size_t k = 0; k < s.PowerSums.size(); ++k) {
      s.PowerSums[k] += power;
      if (k < n) s.Moments[k] += points.Y[p] * power;
      power *= points.X[p];
    }
  }
  return s;
}

std::optional<std::vector<mpq_class>> SolveNormalEquations(const WholeSystem& system) {
  // 1. H z = Moments: the rows [H | Moments], eliminated to [d I | d z].
  const size_t n = system.Moments.size();
  WholeMatrix rows = Hankel(system, 1);
  for (size_t i = 0; i < n; ++i) rows[i][n] = system.Moments[i];
  const std::optional<mpz_class> d = EliminateWithoutFractions(rows);
  if (!d) return std::nullopt;
  // 2. c[i] = z[i] 2^(i s - t).
  std::vector<mpq_class> c(n);
  for (size_t i = 0; i < n; ++i) {
    c[i] = mpq_class(rows[i][n], *d);
    c[i].canonicalize();
    mpq_mul_2exp(c[i].get_mpq_t(), c[i].get_mpq_t(), i * system.XShift);
    mpq_div_2exp(c[i].get_mpq_t(), c[i].get_mpq_t(), system.YShift);
  }
  return c;
}

std::optional<NormalInverse> InvertNormalEquations(const WholeSystem& system) {
  // 1. H^-1: the rows [H | I], eliminated to [d I | d H^-1].
  const size_t n = system.Moments.size();
  WholeMatrix rows = Hankel(system, n);
  for (size_t i = 0; i < n; ++i) rows[i][n + i] = 1;
  const std::optional<mpz_class> d = EliminateWithoutFractions(rows);
  if (!d) return std::nullopt;
  // 2. N^-1 = D^-1 H^-1 D^-1: its entry (i, j) is rows[i][n + j] 2^((i+j) s) / d.
  const unsigned long s = system.XShift;
  NormalInverse inverse;
  for (size_t k = 0; k < n; ++k) {
    inverse.Diagonal.emplace_back(rows[k][n + k], *d);
    inverse.Diagonal.back().canonicalize();
    mpq_mul_2exp(inverse.Diagonal.back().get_mpq_t(), inverse.Diagonal.back().get_mpq_t(),
                 2 * k * s);
  }
  // 3. The largest column sums: of N over 2^(2 (n-1) s), of N^-1 over |d|.
  const unsigned long top = n == 0 ? 0 : 2 * (n - 1);
  mpz_class normal = 0, inverted = 0;
  for (size_t j = 0; j < n; ++j) {
    mpz_class normalSum = 0, invertedSum = 0;
    for (size_t i = 0; i < n; ++i) {
      normalSum += abs(system.PowerSums[i + j]) << ((top - i - j) * s);
      invertedSum += abs(rows[i][n + j]) << ((i + j) * s);
    }
    normal = std::max(normal, normalSum);
    inverted = std::max(inverted, invertedSum);
  }
  inverse.Condition = NearestDouble(normal * inverted, abs(*d) << (top * s));
  return inverse;
}

ExactResiduals Residuals(const std::vector<mpq_class>& c, const ScaledPoints& points) {
  ExactResiduals r;
  const size_t count = points.X.size();
  if (count == 0) return r;
  // 1. The coefficients over one denominator: c[k] = top[k] / d.
  mpz_class d = 1;
  for (const mpq_class& ck : c) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), ck.get_den_mpz_t());
  std::vector<mpz_class> top;
  for (const mpq_class& ck : c) top.push_back(ck.get_num() * (d / ck.get_den()));
  // 2. With K the degree, p(x) d 2^(K s) = sum of top[k] X^k 2^((K-k) s) is
  // whole, so each residual is R / q with R whole and q = d 2^(K s + t).
  const unsigned long degree = c.empty() ? 0 : c.size() - 1;
  const unsigned long s = points.XShift, t = points.YShift;
  const mpz_class q = d << (degree * s + t);
  mpz_class squares = 0, largest = -1;
  for (size_t p = 0; p < count; ++p) {
    mpz_class value = 0;  // Horner's rule on the scaled abscissa
    for (size_t k = c.size(); k-- > 0;)
      value = value * points.X[p] + (top[k] << ((degree - k) * s));
    const mpz_class residual = ((points.Y[p] * d) << (degree * s)) - (value << t);
    r.PerPoint.push_back(NearestDouble(residual, q));
    squares += residual * residual;
    if (abs(residual) > largest) {
      largest = abs(residual);
      r.LargestAt = p;
    }
  }
  r.SumOfSquares = mpq_class(squares, q * q);
  r.Largest = mpq_class(largest, q);
  // 3. About the mean: y - mean = (n Y - sum Y) / (n 2^t).
  mpz_class sum = 0, total = 0;
  for (const mpz_class& y : points.Y) sum += y;
  for (const mpz_class& y : points.Y) total += (count * y - sum) * (count * y - sum);
  r.TotalSumOfSquares = mpq_class(total, (mpz_class(count) * count) << (2 * t));
  r.SumOfSquares.canonicalize();
  r.Largest.canonicalize();
  r.TotalSumOfSquares.canonicalize();
  return r;
}

// SPDX-License-Identifier: MIT
#include "view/exact_fit.h"

#include <algorithm>
#include <cmath>

#include "view/rational.h"

namespace {

// The first row from `column` down with a non-zero entry there, or -1. Exact
// arithmetic needs no largest pivot: any non-zero one is as good.
int PivotRow(const RationalMatrix& a, size_t column) {
  for (size_t r = column; r < a.size(); ++r)
    if (sgn(a[r][column]) != 0) return static_cast<int>(r);
  return -1;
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

ExactSystem NormalEquations(const ScaledPoints& points, int terms) {
  const size_t n = terms > 0 ? static_cast<size_t>(terms) : 0;
  // 1. The integer power sums of X^0 .. X^(2 terms - 2) and Y X^0 .. Y X^(terms-1).
  std::vector<mpz_class> powerSums(n == 0 ? 0 : 2 * n - 1), moments(n);
  for (size_t p = 0; p < points.X.size(); ++p) {
    mpz_class power = 1;
    for (size_t k = 0; k < powerSums.size(); ++k) {
      powerSums[k] += power;
      if (k < n) moments[k] += points.Y[p] * power;
      power *= points.X[p];
    }
  }
  // 2. Back to x and y: sum x^k = (sum X^k) / 2^(k XShift), and so on. The
  // matrix is a Hankel matrix of the power sums.
  const auto over = [](const mpz_class& num, unsigned long shift) {
    mpq_class q(num);
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), shift);  // stays in lowest terms
    return q;
  };
  ExactSystem s{RationalMatrix(n, std::vector<mpq_class>(n)), std::vector<mpq_class>(n)};
  for (size_t i = 0; i < n; ++i) {
    s.Rhs[i] = over(moments[i], points.YShift + i * points.XShift);
    for (size_t j = 0; j < n; ++j) s.Normal[i][j] = over(powerSums[i + j], (i + j) * points.XShift);
  }
  return s;
}

std::optional<std::vector<mpq_class>> SolveExact(RationalMatrix a, std::vector<mpq_class> b) {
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

std::optional<RationalMatrix> Inverse(RationalMatrix a) {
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

mpq_class OneNorm(const RationalMatrix& a) {
  mpq_class largest = 0;
  for (size_t j = 0; j < (a.empty() ? 0 : a[0].size()); ++j) {
    mpq_class sum = 0;
    for (const auto& row : a) sum += abs(row[j]);
    if (sum > largest) largest = sum;
  }
  return largest;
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

#include "view/exact_fit.h"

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

ExactSystem NormalEquations(const std::vector<double>& x, const std::vector<double>& y, int terms) {
  const size_t n = terms > 0 ? static_cast<size_t>(terms) : 0;
  // 1. The power sums x^0 .. x^(2 terms - 2), each power formed once per point.
  std::vector<mpq_class> powerSums(n == 0 ? 0 : 2 * n - 1), moments(n);
  for (size_t p = 0; p < x.size(); ++p) {
    const mpq_class xp = ToRational(x[p]), yp = ToRational(y[p]);
    mpq_class power = 1;
    for (size_t k = 0; k < powerSums.size(); ++k) {
      powerSums[k] += power;
      if (k < n) moments[k] += yp * power;
      power *= xp;
    }
  }
  // 2. The matrix is a Hankel matrix of the power sums.
  ExactSystem s{RationalMatrix(n, std::vector<mpq_class>(n)), moments};
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) s.Normal[i][j] = powerSums[i + j];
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

mpq_class Evaluate(const std::vector<mpq_class>& c, const mpq_class& x) {
  mpq_class value = 0;
  for (size_t k = c.size(); k-- > 0;) value = value * x + c[k];
  return value;
}

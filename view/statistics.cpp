// SPDX-License-Identifier: MIT
#include "view/statistics.h"

#include <mpfr.h>

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <cmath>

#include "view/rational.h"

namespace {

// Errors of the distributions give NaN instead of an exception.
using namespace boost::math::policies;
using Quiet = policy<domain_error<errno_on_error>, pole_error<errno_on_error>,
                     overflow_error<errno_on_error>, evaluation_error<errno_on_error>>;

// The tails of the distributions in MPFR's arithmetic at 30 decimal digits,
// rounded once to a double at the end: the same bits on every platform. In
// the type double, the distributions compute in the platform's long double
// (the 80-bit format on x86-64, a 128-bit one on the other platforms) and
// with its C library's functions, and the last digits of p differed.
using Wide = boost::multiprecision::number<boost::multiprecision::mpfr_float_backend<30>,
                                           boost::multiprecision::et_off>;

// P(T > t) for Student's t with df degrees of freedom, t >= 0.
Wide UpperTail(const boost::math::students_t_distribution<Wide, Quiet>& student, double t) {
  return boost::math::cdf(boost::math::complement(student, Wide(t)));
}
// P(F > f) for Fisher's F on (top, bottom) degrees of freedom, as a double.
double UpperTail(long top, long bottom, double f) {
  const boost::math::fisher_f_distribution<Wide, Quiet> fisher{Wide(top), Wide(bottom)};
  return static_cast<double>(boost::math::cdf(boost::math::complement(fisher, Wide(f))));
}

// A figure that exists only when it is a number a double holds.
std::optional<double> Finite(double v) {
  if (std::isnan(v)) return std::nullopt;
  return v;
}

// The bits of |z|, at least 2 (MPFR's smallest precision).
mpfr_prec_t BitLength(const mpz_class& z) {
  return std::max<mpfr_prec_t>(static_cast<mpfr_prec_t>(mpz_sizeinbase(z.get_mpz_t(), 2)), 2);
}

// x = n / d (both > 0), rounded once to the precision of x.
void SetQuotient(mpfr_t x, const mpz_class& n, const mpz_class& d) {
  mpfr_t top, bottom;
  mpfr_init2(top, BitLength(n));
  mpfr_init2(bottom, BitLength(d));
  mpfr_set_z(top, n.get_mpz_t(), MPFR_RNDN);     // exact
  mpfr_set_z(bottom, d.get_mpz_t(), MPFR_RNDN);  // exact
  mpfr_div(x, top, bottom, MPFR_RNDN);
  mpfr_clears(top, bottom, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

double SquareRoot(const mpq_class& q) {
  return SquareRoot(q.get_num(), q.get_den());
}

double SquareRoot(const mpz_class& num, const mpz_class& den) {
  if (sgn(num) == 0 || sgn(num) != sgn(den)) return 0;
  // 1. With |den| = 2^k odd, the value is dyadic exactly when odd divides
  // |num|, and is then (|num| / odd) / 2^k.
  mpz_class n = abs(num), d = abs(den);
  const mpz_class odd = d >> mpz_scan1(d.get_mpz_t(), 0);
  const bool dyadic = mpz_divisible_p(n.get_mpz_t(), odd.get_mpz_t()) != 0;
  if (dyadic) {
    mpz_divexact(n.get_mpz_t(), n.get_mpz_t(), odd.get_mpz_t());
    mpz_divexact(d.get_mpz_t(), d.get_mpz_t(), odd.get_mpz_t());
  }
  // 2. The bits the double of the root has: 53, fewer below 2^-1022. The
  // exponent of a rough root is the root's (or one less, at a carry to a
  // power of two, which is a double either way).
  mpfr_t x, rough;
  mpfr_inits2(64, x, rough, static_cast<mpfr_ptr>(nullptr));
  SetQuotient(x, n, d);
  mpfr_sqrt(rough, x, MPFR_RNDN);
  const long exponent = mpfr_get_exp(rough);  // rough = m 2^exponent, 1/2 <= m < 1
  const mpfr_prec_t bits = exponent >= -1021 ? 53 : std::max(1L, 53 - (-1021 - exponent));
  mpfr_clears(x, rough, static_cast<mpfr_ptr>(nullptr));
  // 3. A dyadic value is exact in binary: one correctly rounded root. Only a
  // dyadic value can have a root that is a double or lies half-way between two.
  mpfr_prec_t precision = dyadic ? BitLength(n) : 128;
  double result = 0;
  for (bool settled = false; !settled; precision *= 2) {
    mpfr_t root;
    mpfr_init2(x, precision);
    mpfr_init2(root, dyadic ? bits : precision);
    SetQuotient(x, n, d);  // exact when dyadic
    mpfr_sqrt(root, x, MPFR_RNDN);
    // 4. Otherwise the root is neither a double nor a midpoint, so at a high
    // enough precision the rounding of an approximation (off by under two
    // units in its last place: half a unit from the value, half from the
    // root) is the rounding of the root itself.
    settled = dyadic || mpfr_can_round(root, precision - 2, MPFR_RNDN, MPFR_RNDZ, bits + 1);
    if (settled) {
      mpfr_prec_round(root, bits, MPFR_RNDN);
      result = mpfr_get_d(root, MPFR_RNDN);  // exact: the root has the double's bits
    }
    mpfr_clears(x, root, static_cast<mpfr_ptr>(nullptr));
  }
  return result;
}

double TwoSidedP(double t, long df) {
  if (!std::isfinite(t)) return 0;
  const boost::math::students_t_distribution<Wide, Quiet> student{Wide(df)};
  return static_cast<double>(2 * UpperTail(student, std::fabs(t)));
}

std::optional<double> PartialFP(const mpq_class& low, const mpq_class& high, long dropped,
                                long df) {
  if (df <= 0 || dropped <= 0) return std::nullopt;
  if (sgn(high) == 0) return low == high ? 1.0 : 0.0;
  const double f = NearestDouble((low - high) / dropped / (high / df));
  if (!std::isfinite(f)) return 0.0;
  return Finite(UpperTail(dropped, df, f));
}

namespace {

// SE = sqrt(s² [(XᵀX)⁻¹]kk), t = coefficient / SE, p two-sided; t and p only
// when the fit is not exact. SE² = num / den and t² = a² / SE² stay
// fractions out of lowest terms: the roots take them so, and reducing them
// costs more than the rest.
CoefficientStatistics OfCoefficient(const mpq_class& a, const mpq_class& inverse,
                                    const mpq_class& variance, bool exact, long df) {
  CoefficientStatistics c;
  const mpz_class num = variance.get_num() * inverse.get_num();
  const mpz_class den = variance.get_den() * inverse.get_den();
  c.StandardError = SquareRoot(num, den);
  if (exact) return c;
  const double t = SquareRoot(a.get_num() * a.get_num() * den, a.get_den() * a.get_den() * num);
  c.T = sgn(a) < 0 ? -t : t;
  c.P = Finite(TwoSidedP(*c.T, df));
  return c;
}

}  // namespace

FitStatistics Statistics(const ExactFitFacts& fit) {
  FitStatistics s;
  const long terms = static_cast<long>(fit.Coefficients.size());
  const long degree = terms - 1;
  s.Df = fit.Points - terms;
  s.Coefficients.resize(fit.Coefficients.size());
  const bool spread = sgn(fit.TotalSumOfSquares) != 0;
  const bool exact = sgn(fit.SumOfSquares) == 0;
  s.OrdinatesDiffer = spread;
  s.ExactlyFits = exact;
  // 1. R² needs only ordinates that differ; the rest needs degrees of freedom.
  if (spread) s.RSquared = NearestDouble(1 - fit.SumOfSquares / fit.TotalSumOfSquares);
  if (s.Df <= 0) return s;
  // 2. The residual variance s² = RSS / df, its root, and adjusted R².
  const mpq_class variance = fit.SumOfSquares / s.Df;
  s.ResidualStandardError = SquareRoot(variance);
  if (spread)
    s.AdjustedRSquared = NearestDouble(1 - variance / (fit.TotalSumOfSquares / (fit.Points - 1)));
  // 3. Per coefficient.
  for (size_t k = 0; k < fit.Coefficients.size(); ++k)
    s.Coefficients[k] =
        OfCoefficient(fit.Coefficients[k], fit.InverseDiagonal[k], variance, exact, s.Df);
  // 4. F on (degree, df): the explained against the residual mean square.
  if (degree != 0 && !exact) {
    const mpq_class f = (fit.TotalSumOfSquares - fit.SumOfSquares) / degree / variance;
    s.F = NearestDouble(f);
    s.FP = std::isfinite(*s.F) ? Finite(UpperTail(degree, s.Df, *s.F)) : 0.0;
  }
  return s;
}

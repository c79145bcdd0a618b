// SPDX-License-Identifier: MIT
#include "view/rational.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// floor(log2 (n / d)) for n, d > 0: the bit lengths give it to within one.
long FloorLog2(const mpz_class& n, const mpz_class& d) {
  const long e = static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2)) -
                 static_cast<long>(mpz_sizeinbase(d.get_mpz_t(), 2));
  // n / d < 2^e exactly when n < d * 2^e (or n * 2^-e < d for negative e).
  const bool below =
      e >= 0 ? n < (d << static_cast<unsigned long>(e)) : (n << static_cast<unsigned long>(-e)) < d;
  return below ? e - 1 : e;  // now 2^e <= n / d < 2^(e+1)
}

// floor(log10 a) for a > 0, by stepping from the binary estimate.
int FloorLog10(const mpq_class& a) {
  const long bits = FloorLog2(a.get_num(), a.get_den());
  int e = static_cast<int>(std::floor(static_cast<double>(bits) * 0.30102999566398120));
  while (PowerOfTen(e) > a) --e;
  while (PowerOfTen(e + 1) <= a) ++e;
  return e;  // 10^e <= a < 10^(e+1)
}

// The integer nearest to n / d (both positive), ties to even.
mpz_class RoundedQuotient(const mpz_class& n, const mpz_class& d) {
  mpz_class q, r;
  mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  const int half = cmp(2 * r, d);
  if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
  return q;
}

}  // namespace

mpq_class PowerOfTen(int n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
  return n < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

double NearestDouble(const mpq_class& q) {
  return NearestDouble(q.get_num(), q.get_den());
}

double NearestDouble(const mpz_class& num, const mpz_class& den) {
  if (sgn(num) == 0) return 0.0;
  const mpz_class a = abs(num);
  // 1. The binary exponent; from it, the weight of the last significand bit:
  // 53 bits for normal values, fewer below 2^-1022 (subnormals).
  const long e = FloorLog2(a, den);
  if (e > 1023) return sgn(num) < 0 ? -HUGE_VAL : HUGE_VAL;
  const long s = std::max(e, -1022L) - 52;
  // 2. The significand m = round(a / den / 2^s), at most 2^53: exact in a double.
  const mpz_class m = s < 0 ? RoundedQuotient(a << static_cast<unsigned long>(-s), den)
                            : RoundedQuotient(a, den << static_cast<unsigned long>(s));
  // 3. m * 2^s is exact, or an infinity when rounding carried past 2^1024.
  const double magnitude = std::ldexp(m.get_d(), static_cast<int>(s));
  return sgn(num) < 0 ? -magnitude : magnitude;
}

std::string SignificantText(const mpq_class& q, int digits) {
  if (sgn(q) == 0) return "0";
  const mpq_class a = abs(q);
  // 1. m = round(a * 10^(digits-1-e)) has `digits` digits, or digits+1 when
  // rounding carried to the next power of ten.
  int e = FloorLog10(a);
  const mpq_class scaled = a * PowerOfTen(digits - 1 - e);
  mpz_class m = RoundedQuotient(scaled.get_num(), scaled.get_den());
  std::string text = m.get_str();
  if (static_cast<int>(text.size()) > digits) {
    ++e;
    text.pop_back();  // the carried value is 10^digits: its last digit is a zero
  }
  // 2. Lay the digits out as %g does, then drop trailing zeros.
  std::string out = sgn(q) < 0 ? "-" : "";
  if (e < -4 || e >= digits) {
    std::string mantissa = text.substr(0, 1) + "." + text.substr(1);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    const int magnitude = e < 0 ? -e : e;
    out +=
        mantissa + (e < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    return out;
  }
  if (e < 0) {
    text = "0." + std::string(static_cast<size_t>(-e - 1), '0') + text;
  } else if (e + 1 < digits) {
    text.insert(static_cast<size_t>(e + 1), ".");
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return out + text;
}

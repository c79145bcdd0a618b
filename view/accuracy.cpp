// SPDX-License-Identifier: MIT
#include "view/accuracy.h"

#include <cstdlib>

#include "view/rational.h"

int CorrectDigits(const mpq_class& approx, const mpq_class& exact) {
  if (approx == exact) return MaxDigits;
  if (sgn(exact) == 0) return 0;
  // r = |a/b - e/f| / |e/f| = |a f - e b| / |b e|, and floor(-log10 r) >= d
  // exactly when |a f - e b| 10^d <= |b e|: the largest such d, in integers.
  const mpz_class error =
      abs(approx.get_num() * exact.get_den() - exact.get_num() * approx.get_den());
  const mpz_class scale = abs(approx.get_den() * exact.get_num());
  mpz_class scaled = error * PowerOfTen(MaxDigits).get_num();
  for (int d = MaxDigits; d > 0; --d, scaled /= 10)  // error 10^d, exactly: 10 divides it
    if (scaled <= scale) return d;
  return 0;
}

int CorrectDigits(double c, const mpq_class& exact) {
  return CorrectDigits(ToRational(c), exact);
}

DecimalParts SplitDecimal(const std::string& numeral) {
  DecimalParts parts;
  size_t at = 0;
  if (!numeral.empty() && (numeral[0] == '-' || numeral[0] == '+')) parts.Sign = numeral[at++];
  bool point = false;
  for (; at < numeral.size() && numeral[at] != 'e' && numeral[at] != 'E'; ++at) {
    if (numeral[at] == '.') {
      point = true;
    } else {
      parts.Digits += numeral[at];
      parts.Before += point ? 0 : 1;
    }
  }
  parts.Exponent = numeral.substr(at);
  return parts;
}

mpq_class FieldValue(const std::string& field) {
  // 1. The digits around the point as one whole number, and how many follow it.
  const size_t at = field.find_first_not_of(' ');
  if (at == std::string::npos) return 0;
  const DecimalParts parts = SplitDecimal(field.substr(at));
  const long decimals = static_cast<long>(parts.Digits.size()) - parts.Before;
  // 2. The exponent of the exponent form.
  const long exponent = parts.Exponent.empty() ? 0 : std::atol(parts.Exponent.c_str() + 1);
  const mpq_class value = mpq_class(mpz_class(parts.Digits.empty() ? "0" : parts.Digits, 10)) *
                          PowerOfTen(static_cast<int>(exponent - decimals));
  return parts.Sign == '-' ? mpq_class(-value) : value;
}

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

mpq_class FieldValue(const std::string& field) {
  // 1. The digits around the point as one whole number, and how many follow it.
  size_t at = field.find_first_not_of(' ');
  if (at == std::string::npos) return 0;
  const bool negative = field[at] == '-';
  if (negative) ++at;
  std::string digits;
  int decimals = 0;
  bool afterPoint = false;
  for (; at < field.size() && field[at] != 'E'; ++at) {
    if (field[at] == '.') {
      afterPoint = true;
    } else {
      digits += field[at];
      decimals += afterPoint ? 1 : 0;
    }
  }
  // 2. The exponent of the exponent form.
  const int exponent = at < field.size() ? std::atoi(field.c_str() + at + 1) : 0;
  const mpq_class value =
      mpq_class(mpz_class(digits.empty() ? "0" : digits, 10)) * PowerOfTen(exponent - decimals);
  return negative ? mpq_class(-value) : value;
}

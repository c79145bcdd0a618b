// SPDX-License-Identifier: MIT
// Exact rationals (GMP) and the two ways back to numbers a person reads: the
// nearest double and a correctly rounded decimal text.
#pragma once

#include <gmpxx.h>

#include <string>

// Every finite double is a rational with a power-of-two denominator: exact.
inline mpq_class ToRational(double d) {
  return mpq_class(d);
}

// The double nearest to q, ties to even; beyond the double range, an infinity.
double NearestDouble(const mpq_class& q);
// The same for num / den (den > 0), which need not be in lowest terms.
double NearestDouble(const mpz_class& num, const mpz_class& den);

// q correctly rounded (ties to even) to `digits` significant decimal digits,
// written as printf's %.<digits>g writes a double: trailing zeros dropped,
// exponent form below 1e-4 and from 10^digits on.
std::string SignificantText(const mpq_class& q, int digits);

// 10^n, exactly, for n of either sign.
mpq_class PowerOfTen(int n);

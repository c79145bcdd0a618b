// SPDX-License-Identifier: MIT
// How many significant digits of a double, or of a printed field, are right
// against an exact value.
#pragma once

#include <gmpxx.h>

#include <string>

inline constexpr int MaxDigits = 17;  // a double never carries more than 17

// floor(-log10(|c - exact| / |exact|)), capped at 0 and MaxDigits; MaxDigits
// when c is exact. Against an exact 0, anything but 0 has no correct digit.
int CorrectDigits(const mpq_class& c, const mpq_class& exact);
int CorrectDigits(double c, const mpq_class& exact);

// A decimal numeral taken apart: its sign ('-', '+' or none), its digits
// without the point, how many of them stand before the point, and the
// exponent part as written ("", "e5", "E+0040").
struct DecimalParts {
  char Sign = '\0';
  std::string Digits;
  long Before = 0;
  std::string Exponent;
};
DecimalParts SplitDecimal(const std::string& numeral);

// The decimal value of a field as mnk prints it: blanks, an optional minus
// sign, digits with a point, and in the exponent form "E", a sign and digits
// ("  -0.00000073", " 1.234568E+0040").
mpq_class FieldValue(const std::string& field);

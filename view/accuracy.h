// SPDX-License-Identifier: MIT
// How many significant digits of a double are right against an exact value.
#pragma once

#include <gmpxx.h>

inline constexpr int MaxDigits = 17;  // a double never carries more than 17

// floor(-log10(|c - exact| / |exact|)), capped at 0 and MaxDigits; MaxDigits
// when c is exact. Against an exact 0, anything but 0 has no correct digit.
int CorrectDigits(double c, const mpq_class& exact);

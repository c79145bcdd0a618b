// SPDX-License-Identifier: MIT
// The raw fields of an 80-bit extended value, independent of any hardware type.
#pragma once

#include <cstdint>

// Sign bit and biased exponent, then the significand with its explicit integer
// bit. Zero: exponent 0, significand 0. Subnormal: exponent 0, integer bit 0,
// value significand * 2^-16445. Infinity: exponent 0x7FFF, significand 2^63.
// NaN: exponent 0x7FFF, any other significand with the integer bit set.
struct ExtendedBits {
  uint16_t SignExponent;  // bit 15 the sign, bits 0..14 the biased exponent
  uint64_t Significand;   // bit 63 the explicit integer bit
};

inline constexpr int ExtendedExponentBias = 16383;
inline constexpr uint16_t ExtendedExponentMax = 0x7FFF;

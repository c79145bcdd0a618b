// Conversions between the raw 80-bit fields and the x87 hardware type, where
// long double is that format (its first 10 bytes, little-endian).
#pragma once

#include <cstring>

#include "extended/extended_bits.h"

#if __LDBL_MANT_DIG__ == 64 && (defined(__x86_64__) || defined(__i386__))

inline long double ToX87(ExtendedBits bits) {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &bits.Significand, 8);
  std::memcpy(raw + 8, &bits.SignExponent, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return v;
}

inline ExtendedBits FromX87(long double v) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v, sizeof v);
  ExtendedBits bits;
  std::memcpy(&bits.Significand, raw, 8);
  std::memcpy(&bits.SignExponent, raw + 8, 2);
  return bits;
}

#endif

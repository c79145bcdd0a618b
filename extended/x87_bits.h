// SPDX-License-Identifier: MIT
// Conversions between the raw 80-bit fields and the x87 hardware type, where
// long double is that format (its first 10 bytes, little-endian).
#pragma once

#include <cstdint>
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
  // The FPU stores exactly ten bytes, and each field is read back by a load
  // that lies within that store (eight bytes, then two), which the processor
  // forwards from the store at once. A copy through a byte array lets the
  // compiler read the last field with a wider load that reaches past the ten
  // bytes, and that load waits until the store has reached the cache.
  struct Image {
    uint64_t Significand;
    uint16_t SignExponent;
  } image;
  __asm__("fstpt %0" : "=m"(image) : "t"(v) : "st");
  uint16_t signExponent;
  __asm__("movzwl %1, %k0" : "=r"(signExponent) : "m"(image.SignExponent));
  return {signExponent, image.Significand};
}

#endif

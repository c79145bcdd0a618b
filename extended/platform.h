// SPDX-License-Identifier: MIT
// The platform facts the arithmetic layer builds on, checked at compile time.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>

static_assert(CHAR_BIT == 8, "bytes are octets");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559,
              "double is the IEEE 754 binary64 format");
static_assert(std::numeric_limits<double>::digits == 53, "double has a 53-bit significand");

#if !MNK_SOFT_EXTENDED
// The hardware extended type: long double must be the 80-bit format, with a
// 64-bit significand (explicit integer bit) and a 15-bit exponent, stored in
// its first 10 bytes, little-endian.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format; build with MNK_SOFT_EXTENDED");
static_assert(std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "long double must have a 15-bit exponent with bias 16383");
static_assert(sizeof(long double) >= 10, "long double holds the 10 bytes of the format");
#if !defined(__x86_64__) && !defined(__i386__)
#error "the hardware extended type is the x87 one; build with MNK_SOFT_EXTENDED elsewhere"
#endif
#endif

// SPDX-License-Identifier: MIT
// The 80-bit extended format in plain integer code: the four basic operations,
// the conversions to and from double, comparison and rounding to a whole
// number, each giving the same result bits and the same faults as the x87 FPU
// with precision control at 64 bits, rounding to nearest even and every
// exception masked.
//
// Finite results are the exact result rounded once to nearest, ties to even;
// a result below the normal range is denormalized first and rounded once; a
// result beyond the range becomes an infinity and sets Overflow. Invalid
// operations (0/0, inf - inf, 0 * inf, inf / inf, a signaling NaN operand, an
// encoding the FPU does not support) set Invalid and give the default NaN
// 0xFFFF:C000000000000000 unless a NaN operand propagates; a finite non-zero
// value divided by zero sets DivideByZero and gives a signed infinity.
//
// Encodings the FPU does not support: an unnormal (exponent field 1..0x7FFE
// with the integer bit clear, zero significand included) and an exponent field
// of 0x7FFF with the integer bit clear. A pseudo-denormal (exponent field 0
// with the integer bit set) is read as the value it denotes, significand times
// 2^-16445.
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"

namespace soft {

// The faults an operation met. An operation only ever sets them, so one
// record can collect the faults of several operations.
struct Faults {
  bool Invalid = false;
  bool DivideByZero = false;
  bool Overflow = false;
};

ExtendedBits Add(ExtendedBits a, ExtendedBits b, Faults& f);
ExtendedBits Subtract(ExtendedBits a, ExtendedBits b, Faults& f);
ExtendedBits Multiply(ExtendedBits a, ExtendedBits b, Faults& f);
ExtendedBits Divide(ExtendedBits a, ExtendedBits b, Faults& f);

// Exact: every double is a value of the format, subnormal doubles included. A
// signaling NaN comes out quiet.
ExtendedBits FromDouble(uint64_t doubleBits);
// Exact: every 64-bit integer fits in the 64-bit significand.
ExtendedBits FromInteger(int64_t i);
// The bit pattern of the nearest double, ties to even; results below the
// normal double range become subnormal or zero; a finite value beyond the
// double range becomes an infinity and sets Overflow.
uint64_t ToDouble(ExtendedBits a, Faults& f);

enum class Order { Less, Equal, Greater, Unordered };
// +0 equals -0; a NaN or an unsupported encoding is unordered with everything.
Order Compare(ExtendedBits a, ExtendedBits b);

// For a in [0, 2^63) (either zero): the nearest whole number, ties to even.
// The sign bit is ignored; a magnitude of 2^63 or more, an infinity, a NaN or
// an unsupported encoding gives 2^63.
uint64_t RoundToWhole(ExtendedBits a);

}  // namespace soft

// SPDX-License-Identifier: MIT
// ExtendedReal: the 80-bit format (64-bit significand with explicit integer
// bit, 15-bit exponent biased by 16383, sign bit), and the checked operations
// every computation of the program goes through. A value is held as its raw
// fields; the operations are carried out by the hardware type where the
// platform has it (extended_real_x87.cpp) and in integer code elsewhere
// (extended_real_soft.cpp), with the same results bit for bit.
//
// Each operation rounds its result to nearest, ties to even, into the format.
// Invalid operation, division by zero and overflow are detected here, before
// the faulty result can be used, and raise a ProgramFailure placed at the
// caller of the operation; underflow is not a fault (results become subnormal
// or zero).
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"
#include "extended/program_failure.h"

class ExtendedReal {
 public:
  constexpr ExtendedReal() = default;  // +0

  static constexpr ExtendedReal FromBits(ExtendedBits bits) {
    ExtendedReal r;
    r.bits_ = bits;
    return r;
  }
  constexpr ExtendedBits Bits() const { return bits_; }

  // Exact: every double, and every integer of magnitude up to 2^63, fits in
  // the 64-bit significand.
  static ExtendedReal Widen(double d);
  static ExtendedReal FromInteger(int64_t i);

  bool SignBit() const { return (bits_.SignExponent & 0x8000) != 0; }
  bool IsFinite() const { return BiasedExponent() != ExtendedExponentMax; }
  bool IsInfinite() const { return !IsFinite() && (bits_.Significand << 1) == 0; }
  bool IsNaN() const { return !IsFinite() && (bits_.Significand << 1) != 0; }
  // The exponent field minus the bias (for zero and subnormals: -16383).
  int UnbiasedExponent() const { return BiasedExponent() - ExtendedExponentBias; }

  // The checked operations, out of line so that a fault is placed at the
  // statement that called the operation (their return address).
  friend ExtendedReal operator+(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator-(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator*(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b);
  // Rounds to the nearest double, ties to even; a finite value beyond the
  // double range is an overflow. Values too small become subnormal or zero.
  friend double RoundToDouble(ExtendedReal a);
  // Rounds a value in [0, 2^63) to the nearest whole number, ties to even.
  friend uint64_t RoundToWhole(ExtendedReal a);

  // Comparisons: +0 equals -0, and a NaN compares false with everything.
  friend bool operator==(ExtendedReal a, ExtendedReal b);
  friend bool operator<(ExtendedReal a, ExtendedReal b);
  friend bool operator>=(ExtendedReal a, ExtendedReal b);

  // Exact: only the sign bit changes.
  friend ExtendedReal operator-(ExtendedReal a) {
    a.bits_.SignExponent ^= 0x8000;
    return a;
  }
  friend ExtendedReal Magnitude(ExtendedReal a) {
    a.bits_.SignExponent &= 0x7FFF;
    return a;
  }

 private:
  int BiasedExponent() const { return bits_.SignExponent & 0x7FFF; }

  ExtendedBits bits_{0, 0};
};

// Puts the arithmetic environment in place for the run: 64-bit significand
// precision and round to nearest even, with every hardware exception masked
// (the checked operations detect the faults themselves). The software
// implementation needs nothing.
void PrepareArithmetic();

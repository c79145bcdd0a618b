// ExtendedReal: the 80-bit format (64-bit significand with explicit integer
// bit, 15-bit exponent biased by 16383, sign bit), and the checked operations
// every computation of the program goes through.
//
// Each operation rounds its result to nearest, ties to even, into the format.
// Invalid operation, division by zero and overflow are detected here, before
// the faulty result can be used, and raise a ProgramFailure placed at the
// caller of the operation; underflow is not a fault (results become subnormal
// or zero).
#pragma once

#include <cstdint>
#include <cstring>

#include "extended/platform.h"
#include "extended/program_failure.h"

// The raw fields of a value: sign bit and biased exponent, then the significand.
struct ExtendedBits {
  uint16_t SignExponent;  // bit 15 the sign, bits 0..14 the biased exponent
  uint64_t Significand;   // bit 63 the explicit integer bit
};

inline constexpr int ExtendedExponentBias = 16383;

class ExtendedReal {
 public:
  constexpr ExtendedReal() = default;  // +0

  static ExtendedReal FromBits(ExtendedBits bits) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.Significand, 8);
    std::memcpy(raw + 8, &bits.SignExponent, 2);
    ExtendedReal r;
    std::memcpy(&r.v_, raw, sizeof r.v_);
    return r;
  }
  ExtendedBits Bits() const {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v_, sizeof v_);
    ExtendedBits bits;
    std::memcpy(&bits.Significand, raw, 8);
    std::memcpy(&bits.SignExponent, raw + 8, 2);
    return bits;
  }

  // Every double and every 32-bit integer is exactly representable.
  static ExtendedReal Widen(double d) { return ExtendedReal(static_cast<long double>(d)); }
  static ExtendedReal FromInteger(int64_t i) {
    // Exact for |i| < 2^64: the significand has 64 bits.
    return ExtendedReal(static_cast<long double>(i));
  }

  bool SignBit() const { return (Bits().SignExponent & 0x8000) != 0; }
  bool IsNaN() const { return __builtin_isnan(v_); }
  bool IsInfinite() const { return __builtin_isinf(v_); }
  bool IsFinite() const { return __builtin_isfinite(v_); }
  // The exponent field minus the bias (for zero and subnormals: -16383).
  int UnbiasedExponent() const { return (Bits().SignExponent & 0x7FFF) - ExtendedExponentBias; }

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

  // Exact operations: no rounding, no fault.
  friend ExtendedReal operator-(ExtendedReal a) { return ExtendedReal(-a.v_); }
  friend ExtendedReal Magnitude(ExtendedReal a) { return a.SignBit() ? -a : a; }
  friend bool operator==(ExtendedReal a, ExtendedReal b) { return a.v_ == b.v_; }
  friend bool operator<(ExtendedReal a, ExtendedReal b) { return a.v_ < b.v_; }
  friend bool operator>=(ExtendedReal a, ExtendedReal b) { return a.v_ >= b.v_; }

 private:
  explicit ExtendedReal(long double v) : v_(v) {}
  friend struct ExtendedAccess;

  long double v_ = 0.0L;
};

// Puts the arithmetic environment in place for the run: 64-bit significand
// precision and round to nearest even. Exceptions stay masked in hardware:
// the checked operations detect the faults themselves, from their operands
// and results, which works the same on every platform.
void PrepareArithmetic();

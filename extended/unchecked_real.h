// SPDX-License-Identifier: MIT
// UncheckedReal: the operations of ExtendedReal with the same results bit for
// bit, inline and without a check of their own. A fault (invalid operation,
// division by zero, overflow) does not stop the computation: it is only
// recorded, sticky, in the fault record. A caller clears the record, runs a
// whole phase unchecked and, when a fault was recorded, runs the phase again
// from its intact inputs with the checked operations, which raise the first
// fault at its statement. Only for computations whose inputs are finite, as
// the workspace's are: there a result beyond the format or a NaN is always a
// recorded fault. Also for computations that cannot fault at all, which need
// no record.
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"

#if MNK_SOFT_EXTENDED

#include "extended/soft_extended.h"
#include "extended/soft_fast_paths.h"

namespace unchecked {
// The faults the unchecked operations met since the record was last cleared.
inline soft::Faults Record;
}  // namespace unchecked

class UncheckedReal {
 public:
  constexpr UncheckedReal() = default;  // +0

  // A normal double or a zero directly, the rest as soft::FromDouble.
  static UncheckedReal Widen(double d) {
    const uint64_t bits = Bits(d);
    const auto sign = static_cast<uint16_t>((bits >> 48) & 0x8000);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    if (field == 0 && (bits << 1) == 0) return UncheckedReal({sign, 0});
    if (field == 0 || field == 0x7FF) return UncheckedReal(soft::FromDouble(bits));
    // The double's exponent rebiased (16383 - 1023), its fraction below the integer bit.
    return UncheckedReal(
        {static_cast<uint16_t>(sign | (field + 15360)), (uint64_t{1} << 63) | (bits << 11)});
  }
  static UncheckedReal FromBits(ExtendedBits bits) { return UncheckedReal(bits); }
  static UncheckedReal One() { return UncheckedReal({0x3FFF, uint64_t{1} << 63}); }
  static UncheckedReal FromInteger(int64_t i) { return UncheckedReal(soft::fast::FromInteger(i)); }
  // The short ways of soft_fast_paths.h inline, the full operations out of line.
  double RoundToDouble() const {
    uint64_t d;
    if (!soft::fast::ToDoubleNormal(bits_, d)) d = soft::ToDouble(bits_, unchecked::Record);
    return Double(d);
  }
  ExtendedBits Bits() const { return bits_; }
  // +0 or -0: what comparing equal to zero finds.
  bool IsZero() const { return soft::fast::IsZero(bits_); }
  // A finite non-zero widened double is a normal number of the format.
  bool IsNormal() const { return soft::fast::IsNormal(bits_); }

  // a * b for normal operands whose product is known to stay far inside the
  // format's range (soft::fast::MultiplyInRange): no test, nothing to record.
  static UncheckedReal ProductInRange(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::fast::MultiplyInRange(a.bits_, b.bits_));
  }

  // (x + Widen(d)).RoundToDouble() in one step, with the same two roundings.
  static double AddToDouble(UncheckedReal x, double d) {
    uint64_t out;
    if (soft::fast::AddToDoubleNormal(x.bits_, Bits(d), out)) return Double(out);
    return AddToDoubleFully(x, d);
  }

  // (Widen(a) - Widen(b) * Widen(c)).RoundToDouble() and
  // (Widen(a) / Widen(b)).RoundToDouble(), each rounding in its place, in one
  // step for normal doubles and zeros; the rest by the operations.
  [[gnu::always_inline]] static double MultiplySubtractToDouble(double a, double b, double c) {
    uint64_t out;
    if (soft::fast::MultiplySubtractToDouble(Bits(a), Bits(b), Bits(c), out)) return Double(out);
    return MultiplySubtractFully(a, b, c);
  }
  [[gnu::always_inline]] static double DivideToDouble(double a, double b) {
    uint64_t out;
    if (soft::fast::DivideToDouble(Bits(a), Bits(b), out)) return Double(out);
    return DivideFully(a, b);
  }

  // The short ways inline, the full operations out of line.
  friend UncheckedReal operator+(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::Add(a.bits_, b.bits_, unchecked::Record));
  }
  // A zero next to a normal operand, as the elimination's cleared columns give
  // many: exact, so no rounding and no fault.
  friend UncheckedReal operator-(UncheckedReal a, UncheckedReal b) {
    ExtendedBits r;
    if (Normal(a, b) && soft::fast::AddNormal(a.bits_, b.bits_, true, unchecked::Record, r))
      return UncheckedReal(r);
    if (a.IsZero() && b.IsNormal()) return -b;
    if (b.IsZero() && a.IsNormal()) return a;
    if (a.IsZero() && b.IsZero()) {  // -0 only for -0 - +0
      return UncheckedReal({static_cast<uint16_t>(a.bits_.SignExponent & ~b.bits_.SignExponent &
                                                  soft::fast::SignBit),
                            0});
    }
    return UncheckedReal(soft::Subtract(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator*(UncheckedReal a, UncheckedReal b) {
    ExtendedBits r;
    if (Normal(a, b) && soft::fast::MultiplyNormal(a.bits_, b.bits_, unchecked::Record, r))
      return UncheckedReal(r);
    if ((a.IsZero() && b.IsNormal()) || (b.IsZero() && a.IsNormal())) return SignedZero(a, b);
    return UncheckedReal(soft::Multiply(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator/(UncheckedReal a, UncheckedReal b) {
    ExtendedBits r;
    if (Normal(a, b) && soft::fast::DivideNormal(a.bits_, b.bits_, unchecked::Record, r))
      return UncheckedReal(r);
    if (a.IsZero() && b.IsNormal()) return SignedZero(a, b);
    return UncheckedReal(soft::Divide(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator-(UncheckedReal a) {
    a.bits_.SignExponent ^= soft::fast::SignBit;
    return a;
  }

 private:
  explicit UncheckedReal(ExtendedBits bits) : bits_(bits) {}
  static uint64_t Bits(double d) { return __builtin_bit_cast(uint64_t, d); }
  static double Double(uint64_t bits) { return __builtin_bit_cast(double, bits); }
  static bool Normal(UncheckedReal a, UncheckedReal b) {
    return soft::fast::IsNormal(a.bits_) && soft::fast::IsNormal(b.bits_);
  }
  // The zero of a product's or a quotient's sign.
  static UncheckedReal SignedZero(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(
        {static_cast<uint16_t>((a.bits_.SignExponent ^ b.bits_.SignExponent) & soft::fast::SignBit),
         0});
  }
  // The rare cases out of line, so that the loops keep only the short ways.
  [[gnu::noinline]] static double AddToDoubleFully(UncheckedReal x, double d) {
    return (x + Widen(d)).RoundToDouble();
  }
  [[gnu::noinline]] static double MultiplySubtractFully(double a, double b, double c) {
    return (Widen(a) - Widen(b) * Widen(c)).RoundToDouble();
  }
  [[gnu::noinline]] static double DivideFully(double a, double b) {
    return (Widen(a) / Widen(b)).RoundToDouble();
  }

  ExtendedBits bits_{0, 0};
};

// A running sum of the format's values, each addition rounded to the format
// and then to a double, as s = AddToDouble(x, s) does. While the sum is a
// normal double it is kept decoded, so that an addition decodes only x; the
// rest (a zero, a subnormal or infinite sum, and every fault) goes the full way.
class UncheckedDoubleSum {
 public:
  void Add(UncheckedReal x) {
    if (!soft::fast::AccumulateBelow(decoded_, x.Bits())) AddOtherwise(x);
  }
  double Value() const {
    return __builtin_bit_cast(double,
                              decoded_.Field != NotNormal ? soft::fast::Encode(decoded_) : raw_);
  }

 private:
  // The other additions out of line, so that the loops keep only the common step.
  [[gnu::noinline]] void AddOtherwise(UncheckedReal x) {
    if (!soft::fast::AccumulateNormal(decoded_, x.Bits())) AddFully(x);
  }
  void AddFully(UncheckedReal x) {
    // A zero sum, as every sum starts, and a normal x: x exactly, then to a double.
    const bool zero = decoded_.Field == NotNormal && (raw_ << 1) == 0;
    if (!(zero && x.IsNormal() && soft::fast::ToDoubleNormal(x.Bits(), raw_)))
      raw_ = __builtin_bit_cast(uint64_t, UncheckedReal::AddToDouble(x, Value()));
    const unsigned field = (raw_ >> 52) & 0x7FF;
    decoded_ = field - 1 < 0x7FE ? soft::fast::Decode(raw_) : NotDecoded;
  }

  // The field while the sum is not a normal double: no value of the format
  // lies within 64 places of it, so both short ways decline.
  static constexpr int NotNormal = -(1 << 20);
  static constexpr soft::fast::DecodedDouble NotDecoded{0, NotNormal, 0};

  soft::fast::DecodedDouble decoded_ = NotDecoded;
  uint64_t raw_ = 0;  // the sum's bits while it is not a normal double: +0 at first
};

inline void ClearFaultRecord() {
  unchecked::Record = soft::Faults{};
}
inline bool FaultRecorded() {
  const soft::Faults& f = unchecked::Record;
  return f.Invalid || f.DivideByZero || f.Overflow;
}

#else

#include "extended/x87_bits.h"

// The x87 type itself: each operation one instruction, the precision and
// rounding those PrepareArithmetic set. With every exception masked the FPU
// gives the default results and sets the sticky flags of its status word,
// which are the fault record.
class UncheckedReal {
 public:
  constexpr UncheckedReal() = default;  // +0

  static UncheckedReal Widen(double d) { return UncheckedReal(d); }
  static UncheckedReal FromBits(ExtendedBits bits) { return UncheckedReal(ToX87(bits)); }
  static UncheckedReal One() { return UncheckedReal(1.0L); }
  static UncheckedReal FromInteger(int64_t i) { return UncheckedReal(static_cast<long double>(i)); }
  double RoundToDouble() const { return static_cast<double>(v_); }
  ExtendedBits Bits() const { return FromX87(v_); }
  bool IsZero() const { return v_ == 0; }
  // Here only a choice between two ways to the same product; read from the
  // bits, so that no comparison can raise a flag of the fault record.
  bool IsNormal() const {
    const ExtendedBits b = FromX87(v_);
    const unsigned field = b.SignExponent & ExtendedExponentMax;
    return field - 1 < ExtendedExponentMax - 1u && (b.Significand >> 63) != 0;
  }

  static UncheckedReal ProductInRange(UncheckedReal a, UncheckedReal b) { return a * b; }
  static double AddToDouble(UncheckedReal x, double d) {
    return static_cast<double>(x.v_ + static_cast<long double>(d));
  }
  static double MultiplySubtractToDouble(double a, double b, double c) {
    return static_cast<double>(static_cast<long double>(a) -
                               static_cast<long double>(b) * static_cast<long double>(c));
  }
  static double DivideToDouble(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) / static_cast<long double>(b));
  }

  friend UncheckedReal operator+(UncheckedReal a, UncheckedReal b) { return a.v_ + b.v_; }
  friend UncheckedReal operator-(UncheckedReal a, UncheckedReal b) { return a.v_ - b.v_; }
  friend UncheckedReal operator*(UncheckedReal a, UncheckedReal b) { return a.v_ * b.v_; }
  friend UncheckedReal operator/(UncheckedReal a, UncheckedReal b) { return a.v_ / b.v_; }

 private:
  constexpr UncheckedReal(long double v) : v_(v) {}

  long double v_ = 0;
};

class UncheckedDoubleSum {
 public:
  void Add(UncheckedReal x) { value_ = UncheckedReal::AddToDouble(x, value_); }
  double Value() const { return value_; }

 private:
  double value_ = 0;
};

// The status word's sticky flags for invalid operation (bit 0), division by
// zero (bit 2) and overflow (bit 3). Clear and read them only around a call
// of a function that is not inlined, so that no operation of it can move
// across them.
inline constexpr uint16_t X87FaultFlags = 0x0001 | 0x0004 | 0x0008;

inline void ClearFaultRecord() {
  __asm__ volatile("fnclex" : : : "memory");
}
inline bool FaultRecorded() {
  uint16_t status;
  __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
  return (status & X87FaultFlags) != 0;
}

#endif

// SPDX-License-Identifier: MIT
// The unchecked arithmetic on the x87 type itself: each operation one
// instruction, the precision and rounding those PrepareArithmetic set. With
// every exception masked the FPU gives the default results and sets the
// sticky flags of its status word, which are the fault record.
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"
#include "extended/x87_bits.h"

class UncheckedReal {
 public:
  constexpr UncheckedReal() = default;  // +0

  static UncheckedReal Widen(double d) { return UncheckedReal(d); }
  static UncheckedReal FromBits(ExtendedBits bits) { return UncheckedReal(ToX87(bits)); }
  static UncheckedReal FromInteger(int64_t i) { return UncheckedReal(static_cast<long double>(i)); }
  ExtendedBits Bits() const { return FromX87(v_); }

  friend double RoundToDouble(UncheckedReal a) { return static_cast<double>(a.v_); }
  friend UncheckedReal operator+(UncheckedReal a, UncheckedReal b) { return a.v_ + b.v_; }
  friend UncheckedReal operator-(UncheckedReal a, UncheckedReal b) { return a.v_ - b.v_; }
  friend UncheckedReal operator*(UncheckedReal a, UncheckedReal b) { return a.v_ * b.v_; }
  friend UncheckedReal operator/(UncheckedReal a, UncheckedReal b) { return a.v_ / b.v_; }
  friend UncheckedReal operator-(UncheckedReal a) { return -a.v_; }
  friend bool operator==(UncheckedReal a, UncheckedReal b) { return a.v_ == b.v_; }

 private:
  constexpr UncheckedReal(long double v) : v_(v) {}

  long double v_ = 0;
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

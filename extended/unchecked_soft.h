// SPDX-License-Identifier: MIT
// The unchecked arithmetic in integer code: the operations of soft_core.h
// inline, their faults collected in one record.
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"
#include "extended/soft_core.h"

namespace unchecked {
// The faults the unchecked operations met since the record was last cleared.
inline soft::Faults Record;
}  // namespace unchecked

class UncheckedReal {
 public:
  constexpr UncheckedReal() = default;  // +0

  static UncheckedReal Widen(double d) {
    return UncheckedReal(soft::FromDouble(__builtin_bit_cast(uint64_t, d)));
  }
  static UncheckedReal FromBits(ExtendedBits bits) { return UncheckedReal(bits); }
  static UncheckedReal FromInteger(int64_t i) { return UncheckedReal(soft::FromInteger(i)); }
  ExtendedBits Bits() const { return bits_; }

  friend double RoundToDouble(UncheckedReal a) {
    return __builtin_bit_cast(double, soft::ToDouble(a.bits_, unchecked::Record));
  }
  friend UncheckedReal operator+(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::Add(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator-(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::Subtract(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator*(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::Multiply(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator/(UncheckedReal a, UncheckedReal b) {
    return UncheckedReal(soft::Divide(a.bits_, b.bits_, unchecked::Record));
  }
  friend UncheckedReal operator-(UncheckedReal a) {
    a.bits_.SignExponent ^= soft::SignBit;
    return a;
  }
  // +0 equals -0; only zeros are compared here.
  friend bool operator==(UncheckedReal a, UncheckedReal b) {
    return soft::Compare(a.bits_, b.bits_) == soft::Order::Equal;
  }

 private:
  explicit UncheckedReal(ExtendedBits bits) : bits_(bits) {}

  ExtendedBits bits_{0, 0};
};

inline void ClearFaultRecord() {
  unchecked::Record = soft::Faults{};
}
inline bool FaultRecorded() {
  const soft::Faults& f = unchecked::Record;
  return f.Invalid || f.DivideByZero || f.Overflow;
}

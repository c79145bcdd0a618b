// SPDX-License-Identifier: MIT
// The unchecked arithmetic in integer code: the operations of soft_core.h
// inline, their faults collected in one record; and the assembly's running
// sums, held decoded.
#pragma once

#include <cstdint>

#include "extended/extended_bits.h"
#include "extended/soft_core.h"

class UncheckedDoubleSum;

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
  using DoubleSum = UncheckedDoubleSum;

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

// A running sum of the format's values, each addition rounded to the format
// and then to a double, as the assembly's sums are. While the sum is a
// normal double it is held decoded (its significand at the format's place,
// its field rebiased), so that the common step decodes only the term: a term
// of the sum's sign less than 64 places below it, or of the other sign 2 to
// 63 places below, keeps the sum's sign with at most one leading bit
// cancelled, and then the two roundings give the one rounding of the exact
// sum to a double unless the 11 bits below the double's last place are
// 0x3FF or 0x400 (only there can the format's rounding make or break a half
// way). Every other step (the first, onto +0; a term above the sum; those
// two patterns; a result that is not a normal double; every fault) takes
// the two roundings of the operations. The one fused step of the arithmetic,
// kept for the start-up: it carries most of the assembly's additions, and
// with it the integer solve of the largest fit takes 131,000 instructions
// instead of 185,000 (the whole run 223,000 instead of 277,000).
class UncheckedDoubleSum {
 public:
  void Add(UncheckedReal x) {
    if (!AddBelow(x.Bits())) AddOtherwise(x);
  }
  double Value() const {
    if (field_ == NotNormal) return raw_;
    const uint64_t d = (static_cast<uint64_t>(sign_) << 48) |
                       (static_cast<uint64_t>(field_ - soft::DoubleRebias) << 52) |
                       ((significand_ >> 11) & soft::DoubleFraction);
    return __builtin_bit_cast(double, d);
  }

 private:
  bool AddBelow(ExtendedBits x) {
    using soft::IntegerBit;
    const bool same = (x.SignExponent & soft::SignBit) == sign_;
    const unsigned shift = static_cast<unsigned>(field_ - (x.SignExponent & soft::ExponentMax));
    if (shift >= 64 || (!same && shift < 2) || (x.Significand & IntegerBit) == 0) return false;
    // 1. The leading 64 bits of the exact sum or difference; a difference is
    // at least 2^63 - 2^62, so one shift puts its top bit back, bringing in
    // the top bit of the bits below.
    const uint64_t high = x.Significand >> shift;
    uint64_t keep;
    int field = field_;
    if (same) {
      uint64_t sum;
      const uint64_t carry = __builtin_add_overflow(significand_, high, &sum) ? 1 : 0;
      keep = (sum >> carry) | (carry << 63);
      field += static_cast<int>(carry);
    } else {
      const uint64_t low = (x.Significand << (63 - shift)) << 1;
      keep = significand_ - high - (low != 0 ? 1 : 0);
      const unsigned lead = static_cast<unsigned>(keep >> 63) ^ 1;
      keep = (keep << lead) | (((0 - low) >> 63) & lead);
      field -= static_cast<int>(lead);
    }
    // 2. One rounding to a double, of the 11 bits below its last place: with
    // those neither 0x3FF nor 0x400, adding 0x400 carries into that place
    // just when they are above half. A carry out of 64 bits is 2^63 one up.
    if (((keep + 1) & 0x7FE) == 0x400) return false;
    uint64_t rounded;
    if (__builtin_add_overflow(keep, 0x400, &rounded)) {
      rounded = IntegerBit;
      ++field;
    }
    // 3. Still a normal double: its rebiased field is 1 .. 0x7FE above the rebias.
    if (static_cast<unsigned>(field - soft::DoubleRebias - 1) >= 0x7FE) return false;
    significand_ = rounded & ~uint64_t{0x7FF};
    field_ = field;
    return true;
  }
  // The other steps out of line, so that the loops keep only the common one.
  [[gnu::noinline]] void AddOtherwise(UncheckedReal x) {
    raw_ = RoundToDouble(x + UncheckedReal::Widen(Value()));
    const uint64_t d = __builtin_bit_cast(uint64_t, raw_);
    const unsigned field = (d >> 52) & 0x7FF;
    if (field - 1 >= 0x7FE) {
      field_ = NotNormal;
      return;
    }
    significand_ = soft::IntegerBit | (d << 11);
    field_ = static_cast<int>(field) + soft::DoubleRebias;
    sign_ = static_cast<uint16_t>((d >> 48) & soft::SignBit);
  }

  // The field while the sum is not a normal double: no value of the format
  // lies within 64 places of it, so the common step declines.
  static constexpr int NotNormal = -(1 << 20);

  uint64_t significand_ = 0;
  int field_ = NotNormal;
  uint16_t sign_ = 0;
  double raw_ = 0;  // the sum while it is not a normal double: +0 at first
};

inline void ClearFaultRecord() {
  unchecked::Record = soft::Faults{};
}
inline bool FaultRecorded() {
  const soft::Faults& f = unchecked::Record;
  return f.Invalid || f.DivideByZero || f.Overflow;
}

// SPDX-License-Identifier: MIT
// The 80-bit extended format in plain integer code: the four basic operations,
// the conversions to and from double, comparison and rounding to a whole
// number, each giving the same result bits and the same faults as the x87 FPU
// with precision control at 64 bits, rounding to nearest even and every
// exception masked.
//
// Every operation has one shape. Its operands, when both are normal (exponent
// field 1 .. 0x7FFE, integer bit set), go straight to its exact core, inline;
// every other case (zeros, subnormals, infinities, NaNs, unsupported
// encodings) goes out of line to soft_core.cpp, where the rules for those are
// decided in one place and a subnormal operand is normalized before it takes
// the same core. Every finite result leaves its core through one rounding,
// RoundPack: the exact result rounded once to nearest, ties to even; below the
// normal range denormalized first and rounded once; beyond the range an
// infinity and Overflow. Every double leaves through one rounding to a double
// and enters through one widening.
//
// Invalid operations (0/0, inf - inf, 0 * inf, inf / inf, a signaling NaN
// operand, an encoding the FPU does not support) set Invalid and give the
// default NaN 0xFFFF:C000000000000000 unless a NaN operand propagates; a
// finite non-zero value divided by zero sets DivideByZero and gives a signed
// infinity. Unsupported encodings: an unnormal (exponent field 1..0x7FFE with
// the integer bit clear, zero significand included) and an exponent field of
// 0x7FFF with the integer bit clear. A pseudo-denormal (exponent field 0 with
// the integer bit set) is read as the value it denotes, significand times
// 2^-16445.
#pragma once

#include <bit>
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

// A 64-bit target's 128-bit integer, an extension of the language.
__extension__ typedef unsigned __int128 Wide;

inline constexpr uint64_t IntegerBit = uint64_t{1} << 63;
inline constexpr uint16_t SignBit = 0x8000;
inline constexpr int ExponentMax = ExtendedExponentMax;
inline constexpr int Bias = ExtendedExponentBias;
inline constexpr uint64_t DoubleSign = uint64_t{1} << 63;
inline constexpr uint64_t DoubleInfinity = uint64_t{0x7FF} << 52;
inline constexpr uint64_t DoubleFraction = (uint64_t{1} << 52) - 1;

// A finite non-zero value taken apart and normalized: significand * 2^(field
// - Bias - 63) with the integer bit set, so that a subnormal's field is below 1.
struct Finite {
  bool Negative;
  int Field;
  uint64_t Significand;
};

inline ExtendedBits Make(bool negative, int field, uint64_t significand) {
  return {static_cast<uint16_t>((negative ? SignBit : 0) | field), significand};
}
inline bool IsZero(ExtendedBits a) {
  return (a.SignExponent & ExponentMax) == 0 && a.Significand == 0;
}
inline bool IsNormal(ExtendedBits a) {
  const unsigned field = a.SignExponent & ExponentMax;
  return field - 1 < ExponentMax - 1 && (a.Significand & IntegerBit) != 0;
}
inline Finite FromNormal(ExtendedBits a) {
  return {(a.SignExponent & SignBit) != 0, a.SignExponent & ExponentMax, a.Significand};
}
inline int LeadingZeros(Wide m) {
  const uint64_t high = static_cast<uint64_t>(m >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(m));
}

// The out-of-line cases: a result below the normal range, and every operation
// with an operand that is not normal.
ExtendedBits RoundBelowNormal(bool negative, int field, uint64_t keep, uint64_t rest);
ExtendedBits AddOther(ExtendedBits a, ExtendedBits b, bool negateB, Faults& f);
ExtendedBits MultiplyOther(ExtendedBits a, ExtendedBits b, Faults& f);
ExtendedBits DivideOther(ExtendedBits a, ExtendedBits b, Faults& f);
uint64_t ToDoubleOther(ExtendedBits a, Faults& f);
ExtendedBits FromDoubleOther(uint64_t d);
// The magnitude of a subnormal double or zero for significand * 2^(exponent
// - 1023 - 63), exponent below 1.
uint64_t DoubleBelowNormal(uint64_t significand, int exponent);

// 1. The one rounding to the format. keep holds the leading 64 bits of an
// exact result, its top bit set, rest the bits below them (bit 63 the half,
// any bit below it sticky), field the exponent field the result has before
// rounding. To nearest with ties to even is one carry: rest + 2^63 - 1 +
// (keep & 1) carries out of 64 bits just when rest is above half, or half
// with an odd keep; all ones plus one is 2^63 at the next exponent.
[[gnu::always_inline]] inline ExtendedBits RoundPack(bool negative, int field, uint64_t keep,
                                                     uint64_t rest, Faults& f) {
  if (field < 1) return RoundBelowNormal(negative, field, keep, rest);
  uint64_t ignored;
  keep += __builtin_add_overflow(rest, (IntegerBit - 1) + (keep & 1), &ignored) ? 1 : 0;
  if (keep == 0) {
    keep = IntegerBit;
    ++field;
  }
  if (field >= ExponentMax) {
    f.Overflow = true;
    return Make(negative, ExponentMax, IntegerBit);
  }
  return Make(negative, field, keep);
}

// 2. The exact cores. a + b for finite non-zero operands (b's sign already
// that of the term added): the smaller significand, aligned beneath the
// larger one, fills `high` and `low`; bits shifted past both (exponents 65
// or more apart) leave a sticky 1 in low, far below the rounding position.
[[gnu::always_inline]] inline ExtendedBits AddFinite(Finite a, Finite b, Faults& f) {
  // 1. The larger magnitude first, selected without a branch.
  const bool swap = a.Field < b.Field || (a.Field == b.Field && a.Significand < b.Significand);
  const Finite l = swap ? b : a, s = swap ? a : b;
  const unsigned shift = static_cast<unsigned>(l.Field - s.Field);
  uint64_t high = 0, low;
  if (shift < 64) {
    high = s.Significand >> shift;
    low = (s.Significand << (63 - shift)) << 1;  // by 64 - shift, nothing for 0
  } else if (shift == 64) {
    low = s.Significand;
  } else {
    low = shift < 128
              ? (s.Significand >> (shift - 64)) | ((s.Significand << (128 - shift)) != 0 ? 1 : 0)
              : 1;
  }
  if (l.Negative == s.Negative) {
    // 2. A sum carrying out of 64 bits is one bit longer: the bit it drops
    // becomes the half of the rest, and the rest's own bits stay sticky.
    uint64_t keep;
    const uint64_t carry = __builtin_add_overflow(l.Significand, high, &keep) ? 1 : 0;
    return RoundPack(l.Negative, l.Field + static_cast<int>(carry), (keep >> carry) | (carry << 63),
                     ((keep & carry) << 63) | (low >> carry) | (low & carry), f);
  }
  // 3. A difference, l * 2^64 - (high * 2^64 + low), not negative. Leading
  // bits cancel only for a shift of 0 or 1; the result moves up to bit 127.
  uint64_t rest = 0 - low;
  uint64_t keep = l.Significand - high - (low != 0 ? 1 : 0);
  int field = l.Field;
  if ((keep & IntegerBit) == 0) {
    Wide m = (static_cast<Wide>(keep) << 64) | rest;
    if (m == 0) return Make(false, 0, 0);  // x - x is +0 when rounding to nearest
    const int lead = LeadingZeros(m);
    m <<= lead;
    keep = static_cast<uint64_t>(m >> 64);
    rest = static_cast<uint64_t>(m);
    field -= lead;
  }
  return RoundPack(l.Negative, field, keep, rest, f);
}

// a * b: the exact product of the significands lies in [2^126, 2^128), its
// top bit 127 or 126, the latter moved up by a shift of 0 or 1 (no branch: a
// cold start would mispredict it half the time).
[[gnu::always_inline]] inline ExtendedBits MultiplyFinite(Finite a, Finite b, Faults& f) {
  const Wide product = static_cast<Wide>(a.Significand) * b.Significand;
  const uint64_t high = static_cast<uint64_t>(product >> 64), low = static_cast<uint64_t>(product);
  const unsigned lead = static_cast<unsigned>(high >> 63) ^ 1;
  return RoundPack(a.Negative != b.Negative, a.Field + b.Field - Bias + 1 - static_cast<int>(lead),
                   (high << lead) | ((low >> 63) & lead), low << lead, f);
}

// (high * 2^64 + low) / divisor for high < divisor: quotient and remainder
// fit in 64 bits.
[[gnu::always_inline]] inline uint64_t DivideWide(uint64_t high, uint64_t low, uint64_t divisor,
                                                  uint64_t& remainder) {
#if defined(__x86_64__) && defined(__GNUC__)
  uint64_t quotient;
  __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "r"(divisor), "a"(low), "d"(high));
  return quotient;
#else
  const Wide numerator = (static_cast<Wide>(high) << 64) | low;
  const uint64_t quotient = static_cast<uint64_t>(numerator / divisor);
  remainder = low - quotient * divisor;  // exact modulo 2^64, and below the divisor
  return quotient;
#endif
}

// a / b: a * 2^64 / b lies in (2^63, 2^65); its bit 64 is a >= b, the rest
// comes from one division. Both ways to the leading 64 bits, the half and
// the sticky bit are computed and one is taken by a mask (bit 64 is as often
// set as not). Without bit 64 the half is 2 * remainder >= b, compared
// without overflow, and a non-zero remainder is sticky too, as no quotient of
// two 64-bit significands lies exactly half way.
[[gnu::always_inline]] inline ExtendedBits DivideFinite(Finite a, Finite b, Faults& f) {
  const uint64_t ma = a.Significand, mb = b.Significand;
  const uint64_t top = ma >= mb ? 1 : 0, topMask = 0 - top;
  uint64_t remainder;
  const uint64_t quotient = DivideWide(ma - (mb & topMask), 0, mb, remainder);
  const uint64_t keepTop = IntegerBit | (quotient >> 1);
  const uint64_t restTop = ((quotient & 1) << 63) | (remainder != 0 ? 1 : 0);
  const bool half = remainder >= mb - remainder;
  const uint64_t restBelow = (static_cast<uint64_t>(half) << 63) | (remainder != 0 ? 1 : 0);
  return RoundPack(a.Negative != b.Negative, a.Field - b.Field + Bias - static_cast<int>(top ^ 1),
                   (keepTop & topMask) | (quotient & ~topMask),
                   (restTop & topMask) | (restBelow & ~topMask), f);
}

// 3. The operations: both operands normal inline, the rest out of line.
inline ExtendedBits Add(ExtendedBits a, ExtendedBits b, Faults& f) {
  if (IsNormal(a) && IsNormal(b)) return AddFinite(FromNormal(a), FromNormal(b), f);
  return AddOther(a, b, false, f);
}
inline ExtendedBits Subtract(ExtendedBits a, ExtendedBits b, Faults& f) {
  if (IsNormal(a) && IsNormal(b)) {
    b.SignExponent ^= SignBit;
    return AddFinite(FromNormal(a), FromNormal(b), f);
  }
  return AddOther(a, b, true, f);
}
inline ExtendedBits Multiply(ExtendedBits a, ExtendedBits b, Faults& f) {
  if (IsNormal(a) && IsNormal(b)) return MultiplyFinite(FromNormal(a), FromNormal(b), f);
  return MultiplyOther(a, b, f);
}
inline ExtendedBits Divide(ExtendedBits a, ExtendedBits b, Faults& f) {
  if (IsNormal(a) && IsNormal(b)) return DivideFinite(FromNormal(a), FromNormal(b), f);
  return DivideOther(a, b, f);
}

// 4. Doubles. A double's exponent field is the format's less this.
inline constexpr int DoubleRebias = 15360;
static_assert(DoubleRebias == Bias - 1023);

// The one widening: exact, as every double is a value of the format (a
// subnormal one a normal value there). A signaling NaN comes out quiet.
inline ExtendedBits FromDouble(uint64_t d) {
  const unsigned field = (d >> 52) & 0x7FF;
  if (field - 1 >= 0x7FE) return FromDoubleOther(d);
  return Make((d & DoubleSign) != 0, static_cast<int>(field) + DoubleRebias,
              IntegerBit | (d << 11));
}

// The one rounding to a double, of a finite non-zero value, ties to even:
// below the normal double range to a subnormal or zero, beyond it an infinity
// and Overflow.
[[gnu::always_inline]] inline uint64_t RoundToDoubleFinite(Finite a, Faults& f) {
  const uint64_t sign = a.Negative ? DoubleSign : 0;
  const int exponent = a.Field - DoubleRebias;
  if (exponent < 1) return sign | DoubleBelowNormal(a.Significand, exponent);
  // 11 bits to drop; a carry into bit 53 is the next exponent, which the
  // addition of the exponent carries too.
  const uint64_t keep = a.Significand >> 11, rest = a.Significand & 0x7FF;
  const uint64_t m = keep + (static_cast<uint64_t>(rest > 0x400) |
                             (static_cast<uint64_t>(rest == 0x400) & keep & 1));
  const uint64_t magnitude = (static_cast<uint64_t>(exponent - 1) << 52) + m;
  if (exponent >= 0x7FF || (magnitude >> 52) >= 0x7FF) {
    f.Overflow = true;
    return sign | DoubleInfinity;
  }
  return sign | magnitude;
}

inline uint64_t ToDouble(ExtendedBits a, Faults& f) {
  if (IsNormal(a)) return RoundToDoubleFinite(FromNormal(a), f);
  return ToDoubleOther(a, f);
}

// Exact: every 64-bit integer fits in the 64-bit significand (in unsigned
// arithmetic, so that -2^63 has a magnitude too); +0 for 0.
inline ExtendedBits FromInteger(int64_t i) {
  if (i == 0) return Make(false, 0, 0);
  const bool negative = i < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  const int lead = std::countl_zero(magnitude);
  return Make(negative, Bias + 63 - lead, magnitude << lead);
}

enum class Order { Less, Equal, Greater, Unordered };
// +0 equals -0; a NaN or an unsupported encoding is unordered with everything.
Order Compare(ExtendedBits a, ExtendedBits b);

// For a in [0, 2^63) (either zero): the nearest whole number, ties to even.
// The sign bit is ignored; a magnitude of 2^63 or more, an infinity, a NaN or
// an unsupported encoding gives 2^63.
uint64_t RoundToWhole(ExtendedBits a);

}  // namespace soft

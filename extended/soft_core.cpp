// SPDX-License-Identifier: MIT
// The cases of the integer 80-bit arithmetic that are not two normal
// operands: the rules for zeros, infinities, NaNs and unsupported encodings,
// each decided here once, and subnormal operands normalized for the exact
// cores of soft_core.h.
#include "extended/soft_core.h"

#include <bit>
#include <utility>

namespace soft {
namespace {

constexpr uint64_t QuietBit = uint64_t{1} << 62;  // the first fraction bit of a NaN
constexpr ExtendedBits DefaultNaN{0xFFFF, IntegerBit | QuietBit};
constexpr uint64_t DoubleQuietBit = uint64_t{1} << 51;
constexpr uint64_t DoubleDefaultNaN = DoubleSign | DoubleInfinity | DoubleQuietBit;

enum class Kind { Zero, Finite, Infinity, NaN, Unsupported };

// An operand taken apart; a finite one normalized as Finite is.
struct Operand {
  Kind kind;
  Finite value;
};

Operand Unpack(ExtendedBits a) {
  const bool negative = (a.SignExponent & SignBit) != 0;
  const int field = a.SignExponent & ExponentMax;
  const uint64_t s = a.Significand;
  if (field == ExponentMax) {
    if ((s & IntegerBit) == 0) return {Kind::Unsupported, {negative, field, s}};
    return {(s << 1) == 0 ? Kind::Infinity : Kind::NaN, {negative, field, s}};
  }
  if (field == 0) {
    if (s == 0) return {Kind::Zero, {negative, 0, 0}};
    // Subnormal or pseudo-denormal: the scale of exponent field 1.
    const int lead = std::countl_zero(s);
    return {Kind::Finite, {negative, 1 - lead, s << lead}};
  }
  if ((s & IntegerBit) == 0) return {Kind::Unsupported, {negative, field, s}};
  return {Kind::Finite, {negative, field, s}};
}

bool IsSignaling(const Operand& x) {
  return x.kind == Kind::NaN && (x.value.Significand & QuietBit) == 0;
}

// The zero and infinity of a sign.
ExtendedBits Zero(bool negative) {
  return Make(negative, 0, 0);
}
ExtendedBits Infinity(bool negative) {
  return Make(negative, ExponentMax, IntegerBit);
}
ExtendedBits Invalid(Faults& f) {
  f.Invalid = true;
  return DefaultNaN;
}

// A finite non-zero operand in its canonical encoding.
ExtendedBits Exact(const Operand& a, Faults& f) {
  return RoundPack(a.value.Negative, a.value.Field, a.value.Significand, 0, f);
}

// The step every operation of two operands starts with. An unsupported
// encoding is an invalid operation giving the default NaN. Otherwise a NaN
// operand propagates, made quiet, and a signaling one is an invalid
// operation: of two NaNs the quiet one, of two alike the larger significand;
// of two alike with equal significands the positive one, unless both are
// negative. False when there is no NaN.
bool NaNResult(const Operand& a, const Operand& b, ExtendedBits ra, ExtendedBits rb, Faults& f,
               ExtendedBits& r) {
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) {
    r = Invalid(f);
    return true;
  }
  const bool aNaN = a.kind == Kind::NaN;
  const bool bNaN = b.kind == Kind::NaN;
  if (!aNaN && !bNaN) return false;
  if (IsSignaling(a) || IsSignaling(b)) f.Invalid = true;
  if (aNaN && bNaN) {
    if (IsSignaling(a) != IsSignaling(b)) {
      r = IsSignaling(a) ? rb : ra;
    } else if (ra.Significand != rb.Significand) {
      r = ra.Significand > rb.Significand ? ra : rb;
    } else {
      r = ra.SignExponent <= rb.SignExponent ? ra : rb;  // the sign bit is the top bit
    }
  } else {
    r = aNaN ? ra : rb;
  }
  r.Significand |= QuietBit;
  return true;
}

// m shifted right by shift, with a 1 in bit 0 when any bit shifted out was 1.
Wide ShiftRightSticky(Wide m, int shift) {
  if (shift >= 128) return m != 0 ? 1 : 0;
  return (m >> shift) | ((m << (128 - shift)) != 0 ? 1 : 0);
}

// v / 2^shift rounded to nearest, ties to even (shift >= 1).
uint64_t ShiftRightRoundEven(uint64_t v, int shift) {
  if (shift > 64) return 0;  // v < 2^64, so the quotient is below 1/2
  const uint64_t keep = shift == 64 ? 0 : v >> shift;
  const uint64_t rest = shift == 64 ? v : v & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  return keep + ((rest > half || (rest == half && (keep & 1) != 0)) ? 1 : 0);
}

}  // namespace

// Denormalized to the scale of exponent field 1, which a subnormal shares;
// the bits shifted out stay sticky, so the value is rounded only once. One
// that rounds up to 2^63 is the smallest normal value. Never an overflow.
ExtendedBits RoundBelowNormal(bool negative, int field, uint64_t keep, uint64_t rest) {
  const Wide m = ShiftRightSticky((static_cast<Wide>(keep) << 64) | rest, 1 - field);
  keep = static_cast<uint64_t>(m >> 64);
  rest = static_cast<uint64_t>(m);
  if (rest > IntegerBit || (rest == IntegerBit && (keep & 1) != 0)) ++keep;
  return Make(negative, (keep & IntegerBit) != 0 ? 1 : 0, keep);
}

// a + b, or a - b when negateB: the sign of b is flipped after the NaN step,
// so a NaN b propagates with its own sign.
ExtendedBits AddOther(ExtendedBits ra, ExtendedBits rb, bool negateB, Faults& f) {
  const Operand a = Unpack(ra);
  Operand b = Unpack(rb);
  ExtendedBits r;
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  b.value.Negative = b.value.Negative != negateB;
  // Infinities: of opposite signs they are an invalid operation.
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == b.kind && a.value.Negative != b.value.Negative) return Invalid(f);
    return Infinity(a.kind == Kind::Infinity ? a.value.Negative : b.value.Negative);
  }
  // Zeros: two zeros give -0 only when both are -0; zero and x give x.
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
    return Zero(a.value.Negative && b.value.Negative);
  }
  if (b.kind == Kind::Zero) return Exact(a, f);
  if (a.kind == Kind::Zero) return Exact(b, f);
  return AddFinite(a.value, b.value, f);
}

ExtendedBits MultiplyOther(ExtendedBits ra, ExtendedBits rb, Faults& f) {
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  ExtendedBits r;
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  // Zero times infinity is an invalid operation; otherwise an infinity or a
  // zero of the product's sign.
  const bool negative = a.value.Negative != b.value.Negative;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Invalid(f);
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
  return MultiplyFinite(a.value, b.value, f);
}

ExtendedBits DivideOther(ExtendedBits ra, ExtendedBits rb, Faults& f) {
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  ExtendedBits r;
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  // inf / inf and 0 / 0 are invalid operations, a finite non-zero value
  // divided by zero is a division by zero.
  const bool negative = a.value.Negative != b.value.Negative;
  if (a.kind == Kind::Infinity) {
    if (b.kind == Kind::Infinity) return Invalid(f);
    return Infinity(negative);
  }
  if (b.kind == Kind::Infinity) return Zero(negative);
  if (b.kind == Kind::Zero) {
    if (a.kind == Kind::Zero) return Invalid(f);
    f.DivideByZero = true;
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero) return Zero(negative);
  return DivideFinite(a.value, b.value, f);
}

uint64_t ToDoubleOther(ExtendedBits ra, Faults& f) {
  const Operand a = Unpack(ra);
  const uint64_t sign = a.value.Negative ? DoubleSign : 0;
  switch (a.kind) {
    case Kind::Unsupported:
      f.Invalid = true;
      return DoubleDefaultNaN;
    case Kind::NaN:
      if (IsSignaling(a)) f.Invalid = true;
      return sign | DoubleInfinity | DoubleQuietBit |
             ((a.value.Significand >> 11) & DoubleFraction);
    case Kind::Infinity:
      return sign | DoubleInfinity;
    case Kind::Zero:
      return sign;
    case Kind::Finite:
      break;
  }
  return RoundToDoubleFinite(a.value, f);
}

uint64_t DoubleBelowNormal(uint64_t significand, int exponent) {
  return ShiftRightRoundEven(significand, 11 + 1 - exponent);
}

ExtendedBits FromDoubleOther(uint64_t d) {
  const bool negative = (d & DoubleSign) != 0;
  const uint64_t fraction = d & DoubleFraction;
  if (((d >> 52) & 0x7FF) == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    return Make(negative, ExponentMax, IntegerBit | QuietBit | (fraction << 11));
  }
  if (fraction == 0) return Zero(negative);
  // Subnormal: fraction * 2^-1074, its leading bit moved to bit 63; the
  // exponent stays far above the format's subnormal range.
  const int lead = std::countl_zero(fraction);
  return Make(negative, Bias + 63 - 1074 - lead, fraction << lead);
}

Order Compare(ExtendedBits ra, ExtendedBits rb) {
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  const auto unordered = [](Kind k) { return k == Kind::NaN || k == Kind::Unsupported; };
  if (unordered(a.kind) || unordered(b.kind)) return Order::Unordered;
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Order::Equal;
  // Not both zero: of opposite signs the negative one is the smaller.
  if (a.value.Negative != b.value.Negative) return a.value.Negative ? Order::Less : Order::Greater;
  // Of one sign: by magnitude, zero below the finite values below an infinity.
  const auto rank = [](Kind k) { return k == Kind::Zero ? 0 : k == Kind::Finite ? 1 : 2; };
  int m = rank(a.kind) - rank(b.kind);
  if (m == 0 && a.kind == Kind::Finite) {
    m = a.value.Field != b.value.Field ? a.value.Field - b.value.Field
        : a.value.Significand != b.value.Significand
            ? (a.value.Significand < b.value.Significand ? -1 : 1)
            : 0;
  }
  if (m == 0) return Order::Equal;
  return (m < 0) != a.value.Negative ? Order::Less : Order::Greater;
}

uint64_t RoundToWhole(ExtendedBits ra) {
  const Operand a = Unpack(ra);
  if (a.kind == Kind::Zero) return 0;
  if (a.kind != Kind::Finite) return IntegerBit;
  // The value is significand * 2^(e - 63); below 2^63 means e <= 62, so the
  // shift is at least 1.
  const int e = a.value.Field - Bias;
  if (e >= 63) return IntegerBit;
  return ShiftRightRoundEven(a.value.Significand, 63 - e);
}

}  // namespace soft

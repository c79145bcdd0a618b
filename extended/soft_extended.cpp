// SPDX-License-Identifier: MIT
#include "extended/soft_extended.h"

#include <bit>
#include <utility>

#include "extended/soft_fast_paths.h"

namespace soft {
namespace {

using fast::AddNormal;
using fast::Bias;
using fast::DivideNormal;
using fast::ExponentMax;
using fast::IntegerBit;
using fast::IsNormal;
using fast::IsZero;
using fast::LeadingZeros;
using fast::Make;
using fast::MultiplyNormal;
using fast::SignBit;
using fast::Wide;

constexpr uint64_t QuietBit = uint64_t{1} << 62;  // the first fraction bit of a NaN
constexpr ExtendedBits DefaultNaN{0xFFFF, IntegerBit | QuietBit};

constexpr uint64_t DoubleSign = uint64_t{1} << 63;
constexpr uint64_t DoubleInfinity = uint64_t{0x7FF} << 52;
constexpr uint64_t DoubleFraction = (uint64_t{1} << 52) - 1;
constexpr uint64_t DoubleQuietBit = uint64_t{1} << 51;
constexpr uint64_t DoubleDefaultNaN = DoubleSign | DoubleInfinity | DoubleQuietBit;
constexpr int DoubleBias = 1023;

enum class Kind { Zero, Finite, Infinity, NaN, Unsupported };

// An operand taken apart. A finite one is normalized: its value is
// significand * 2^(exponent - Bias - 63) with the integer bit set, so a
// subnormal has an exponent below 1.
struct Operand {
  Kind kind;
  bool negative;
  int exponent;
  uint64_t significand;
};

Operand Unpack(ExtendedBits a) {
  const bool negative = (a.SignExponent & SignBit) != 0;
  const int field = a.SignExponent & ExponentMax;
  const uint64_t s = a.Significand;
  if (field == ExponentMax) {
    if ((s & IntegerBit) == 0) return {Kind::Unsupported, negative, field, s};
    return {(s << 1) == 0 ? Kind::Infinity : Kind::NaN, negative, field, s};
  }
  if (field == 0) {
    if (s == 0) return {Kind::Zero, negative, 0, 0};
    // Subnormal or pseudo-denormal: the scale of exponent field 1.
    const int lead = std::countl_zero(s);
    return {Kind::Finite, negative, 1 - lead, s << lead};
  }
  if ((s & IntegerBit) == 0) return {Kind::Unsupported, negative, field, s};
  return {Kind::Finite, negative, field, s};
}

bool IsSignaling(const Operand& x) {
  return x.kind == Kind::NaN && (x.significand & QuietBit) == 0;
}

ExtendedBits Zero(bool negative) {
  return Make(negative, 0, 0);
}
ExtendedBits Infinity(bool negative) {
  return Make(negative, ExponentMax, IntegerBit);
}

// m shifted right by shift, with a 1 in bit 0 when any bit shifted out was 1:
// that sticky bit keeps the rounding decision of every position above bit 1.
Wide ShiftRightSticky(Wide m, int shift) {
  if (shift <= 0) return m;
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

// Rounds the value m * 2^(exponent - Bias - 127), m not zero, to the format.
ExtendedBits Round(bool negative, int exponent, Wide m, Faults& f) {
  // 1. Normalize: the leading bit to bit 127.
  const int lead = LeadingZeros(m);
  m <<= lead;
  exponent -= lead;
  // 2. Below the normal range: denormalize to the scale of exponent field 1,
  // which a subnormal shares. The bits shifted out stay sticky, so the value
  // is rounded only once, in step 3.
  if (exponent < 1) {
    m = ShiftRightSticky(m, 1 - exponent);
    exponent = 1;
  }
  // 3. Keep the high 64 bits; the low 64 decide, halfway goes to even.
  uint64_t keep = static_cast<uint64_t>(m >> 64);
  const uint64_t rest = static_cast<uint64_t>(m);
  if (rest > IntegerBit || (rest == IntegerBit && (keep & 1) != 0)) {
    ++keep;
    if (keep == 0) {  // all ones plus one: 2^64 is 2^63 at the next exponent
      keep = IntegerBit;
      ++exponent;
    }
  }
  // 4. Beyond the range: an infinity, whatever the rounding brought.
  if (exponent >= ExponentMax) {
    f.Overflow = true;
    return Infinity(negative);
  }
  // A subnormal that did not round up to 2^63 keeps exponent field 0.
  return Make(negative, (keep & IntegerBit) != 0 ? exponent : 0, keep);
}

// A finite non-zero operand in its canonical encoding.
ExtendedBits Exact(const Operand& a, Faults& f) {
  return Round(a.negative, a.exponent, static_cast<Wide>(a.significand) << 64, f);
}

// The step every operation of two operands starts with. An unsupported
// encoding is an invalid operation giving the default NaN. Otherwise a NaN
// operand propagates, made quiet, and a signaling one is an invalid
// operation: of two NaNs the quiet one, of two alike the larger significand;
// of two alike with equal significands the positive one, unless both are
// negative. Returns false when there is no NaN.
bool NaNResult(const Operand& a, const Operand& b, ExtendedBits ra, ExtendedBits rb, Faults& f,
               ExtendedBits& r) {
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) {
    f.Invalid = true;
    r = DefaultNaN;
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

ExtendedBits Invalid(Faults& f) {
  f.Invalid = true;
  return DefaultNaN;
}

// a + b, or a - b when negateB: the sign of b is flipped after the NaN step,
// so a NaN b propagates with its own sign.
ExtendedBits AddSigned(ExtendedBits ra, ExtendedBits rb, bool negateB, Faults& f) {
  Operand a = Unpack(ra);
  Operand b = Unpack(rb);
  // 1. NaNs and unsupported encodings.
  ExtendedBits r;
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  b.negative = b.negative != negateB;
  // 2. Infinities: of opposite signs they are an invalid operation.
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == b.kind && a.negative != b.negative) return Invalid(f);
    return Infinity(a.kind == Kind::Infinity ? a.negative : b.negative);
  }
  // 3. Zeros: two zeros give -0 only when both are -0; zero and x give x.
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Zero(a.negative && b.negative);
  if (b.kind == Kind::Zero) return Exact(a, f);
  if (a.kind == Kind::Zero) return Exact(b, f);
  // 4. The larger magnitude first.
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    std::swap(a, b);
  }
  // 5. Align: a's significand in bits 63..126 leaves bit 127 free for the
  // carry of a sum, and 63 bits below it for b's. Bits of b shifted further
  // (exponent difference 64 or more) go to the sticky bit 0; the result then
  // has its leading bit at 125 or higher, so the sticky bit lies far below
  // the rounding position.
  const Wide large = static_cast<Wide>(a.significand) << 63;
  const Wide small =
      ShiftRightSticky(static_cast<Wide>(b.significand) << 63, a.exponent - b.exponent);
  // 6. Add or subtract the magnitudes; large is at least small. large times
  // 2^(a.exponent + 1 - Bias - 127) is |a|: Round's scale for a.exponent + 1.
  if (a.negative == b.negative) return Round(a.negative, a.exponent + 1, large + small, f);
  const Wide difference = large - small;
  if (difference == 0) return Zero(false);  // x - x is +0 when rounding to nearest
  return Round(a.negative, a.exponent + 1, difference, f);
}

}  // namespace

ExtendedBits Add(ExtendedBits a, ExtendedBits b, Faults& f) {
  ExtendedBits r;
  if (IsNormal(a)) {
    if (IsNormal(b) && AddNormal(a, b, false, f, r)) return r;
    if (IsZero(b)) return a;  // x + 0 is x, exactly
  } else if (IsZero(a) && IsNormal(b)) {
    return b;
  }
  return AddSigned(a, b, false, f);
}

ExtendedBits Subtract(ExtendedBits a, ExtendedBits b, Faults& f) {
  ExtendedBits r;
  if (IsNormal(a)) {
    if (IsNormal(b) && AddNormal(a, b, true, f, r)) return r;
    if (IsZero(b)) return a;
  } else if (IsZero(a) && IsNormal(b)) {
    b.SignExponent ^= SignBit;  // 0 - x is -x, exactly
    return b;
  }
  return AddSigned(a, b, true, f);
}

ExtendedBits Multiply(ExtendedBits ra, ExtendedBits rb, Faults& f) {
  ExtendedBits r;
  if (IsNormal(ra) && IsNormal(rb) && MultiplyNormal(ra, rb, f, r)) return r;
  if ((IsZero(ra) && (IsNormal(rb) || IsZero(rb))) || (IsNormal(ra) && IsZero(rb))) {
    return Zero(((ra.SignExponent ^ rb.SignExponent) & SignBit) != 0);
  }
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  // 1. NaNs and unsupported encodings.
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  // 2. Infinities and zeros: zero times infinity is an invalid operation.
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Invalid(f);
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
  // 3. The product of the two 64-bit significands is exact in 128 bits; it
  // is |a * b| times 2^(2 * Bias + 126 - a.exponent - b.exponent).
  const Wide product = static_cast<Wide>(a.significand) * b.significand;
  return Round(negative, a.exponent + b.exponent - Bias + 1, product, f);
}

ExtendedBits Divide(ExtendedBits ra, ExtendedBits rb, Faults& f) {
  ExtendedBits r;
  if (IsNormal(ra) && IsNormal(rb) && DivideNormal(ra, rb, f, r)) return r;
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  // 1. NaNs and unsupported encodings.
  if (NaNResult(a, b, ra, rb, f, r)) return r;
  // 2. Infinities and zeros: inf / inf and 0 / 0 are invalid operations, a
  // finite non-zero value divided by zero is a division by zero.
  const bool negative = a.negative != b.negative;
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
  // 3. Both significands have the integer bit set, so the quotient of
  // a.significand * 2^64 by b.significand lies in (2^63, 2^65): 64 or 65
  // bits. The remainder gives one more bit (is it at least half the divisor?)
  // and a sticky bit, which with those 64 bits is all the rounding needs.
  const Wide numerator = static_cast<Wide>(a.significand) << 64;
  const Wide quotient = numerator / b.significand;
  const uint64_t remainder = static_cast<uint64_t>(numerator % b.significand);
  const Wide twice = static_cast<Wide>(remainder) << 1;  // below 2^65: no overflow
  const bool half = twice >= b.significand;
  const bool sticky = half ? twice != b.significand : remainder != 0;
  const Wide m = (quotient << 2) | (half ? 2 : 0) | (sticky ? 1 : 0);  // below 2^67
  // m is |a / b| times 2^(66 + b.exponent - a.exponent), sticky aside.
  return Round(negative, a.exponent - b.exponent + Bias + 61, m, f);
}

ExtendedBits FromDouble(uint64_t d) {
  const bool negative = (d & DoubleSign) != 0;
  const int field = static_cast<int>((d >> 52) & 0x7FF);
  const uint64_t fraction = d & DoubleFraction;
  if (field == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    return Make(negative, ExponentMax, IntegerBit | QuietBit | (fraction << 11));
  }
  if (field == 0) {
    if (fraction == 0) return Zero(negative);
    // Subnormal: fraction * 2^-1074, its leading bit moved to bit 63; the
    // exponent stays far above the extended subnormal range.
    const int lead = std::countl_zero(fraction);
    return Make(negative, Bias + 63 - 1074 - lead, fraction << lead);
  }
  return Make(negative, field - DoubleBias + Bias, IntegerBit | (fraction << 11));
}

ExtendedBits FromInteger(int64_t i) {
  return fast::FromInteger(i);
}

uint64_t ToDouble(ExtendedBits ra, Faults& f) {
  uint64_t d;
  if (fast::ToDoubleNormal(ra, d)) return d;
  const Operand a = Unpack(ra);
  const uint64_t sign = a.negative ? DoubleSign : 0;
  // 1. The values that are not finite and non-zero.
  switch (a.kind) {
    case Kind::Unsupported:
      f.Invalid = true;
      return DoubleDefaultNaN;
    case Kind::NaN:
      if (IsSignaling(a)) f.Invalid = true;
      return sign | DoubleInfinity | DoubleQuietBit | ((a.significand >> 11) & DoubleFraction);
    case Kind::Infinity:
      return sign | DoubleInfinity;
    case Kind::Zero:
      return sign;
    case Kind::Finite:
      break;
  }
  // 2. In the normal double range: 53 bits, a carry to 2^53 moves to the
  // next exponent.
  int exponent = a.exponent - Bias + DoubleBias;
  if (exponent >= 1) {
    uint64_t m = ShiftRightRoundEven(a.significand, 11);
    if ((m >> 53) != 0) {
      m >>= 1;
      ++exponent;
    }
    if (exponent >= 0x7FF) {
      f.Overflow = true;
      return sign | DoubleInfinity;
    }
    return sign | (static_cast<uint64_t>(exponent) << 52) | (m & DoubleFraction);
  }
  // 3. Below it: the significand at the scale of exponent field 1, rounded
  // once. A carry to 2^52 gives the smallest normal double, whose bit pattern
  // that is.
  return sign | ShiftRightRoundEven(a.significand, 11 + 1 - exponent);
}

namespace {

// -1, 0 or 1 as |a| is below, equal to or above |b| (neither a NaN).
int CompareMagnitude(const Operand& a, const Operand& b) {
  const auto rank = [](Kind k) { return k == Kind::Zero ? 0 : k == Kind::Finite ? 1 : 2; };
  if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind) ? -1 : 1;
  if (a.kind != Kind::Finite) return 0;
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
  return 0;
}

bool IsNaNOrUnsupported(const Operand& x) {
  return x.kind == Kind::NaN || x.kind == Kind::Unsupported;
}

}  // namespace

Order Compare(ExtendedBits ra, ExtendedBits rb) {
  const Operand a = Unpack(ra);
  const Operand b = Unpack(rb);
  if (IsNaNOrUnsupported(a) || IsNaNOrUnsupported(b)) return Order::Unordered;
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Order::Equal;
  // Not both zero: of opposite signs the negative one is the smaller.
  if (a.negative != b.negative) return a.negative ? Order::Less : Order::Greater;
  const int m = CompareMagnitude(a, b);
  if (m == 0) return Order::Equal;
  return (m < 0) != a.negative ? Order::Less : Order::Greater;
}

uint64_t RoundToWhole(ExtendedBits ra) {
  const Operand a = Unpack(ra);
  if (a.kind == Kind::Zero) return 0;
  if (a.kind != Kind::Finite) return IntegerBit;
  // The value is significand * 2^(e - 63); below 2^63 means e <= 62, so the
  // shift is at least 1.
  const int e = a.exponent - Bias;
  if (e >= 63) return IntegerBit;
  return ShiftRightRoundEven(a.significand, 63 - e);
}

}  // namespace soft

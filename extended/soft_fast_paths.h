// SPDX-License-Identifier: MIT
// The short ways of the integer 80-bit arithmetic. Most operands of the
// program are normal (exponent field 1 .. 0x7FFE, integer bit set) and so are
// most results: for those the functions below give the result bits of the
// full operations of soft_extended.h and return true; for every other case
// (subnormals, infinities, NaNs, unsupported encodings, results below the
// normal range, far apart addends) they return false and leave the result to
// the full operation. A zero next to a normal operand is left to the caller,
// but for the elimination's steps from doubles, which take it here.
// Always inlined, here and in the unchecked arithmetic, so that a result stays
// in registers rather than going through memory field by field.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/extended_bits.h"
#include "extended/soft_extended.h"

namespace soft::fast {

// A 64-bit target's 128-bit integer, an extension of the language.
__extension__ typedef unsigned __int128 Wide;

inline constexpr uint64_t IntegerBit = uint64_t{1} << 63;
inline constexpr uint16_t SignBit = 0x8000;
inline constexpr int ExponentMax = ExtendedExponentMax;
inline constexpr int Bias = ExtendedExponentBias;

[[gnu::always_inline]] inline int LeadingZeros(Wide m) {
  const uint64_t high = static_cast<uint64_t>(m >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(m));
}

[[gnu::always_inline]] inline ExtendedBits Make(bool negative, int field, uint64_t significand) {
  return {static_cast<uint16_t>((negative ? SignBit : 0) | field), significand};
}

[[gnu::always_inline]] inline bool IsZero(ExtendedBits a) {
  return (a.SignExponent & ExponentMax) == 0 && a.Significand == 0;
}

[[gnu::always_inline]] inline bool IsNormal(ExtendedBits a) {
  const unsigned field = a.SignExponent & ExponentMax;
  return field - 1 < ExponentMax - 1 && (a.Significand & IntegerBit) != 0;
}

// A whole number in the format, exactly: its magnitude (in unsigned
// arithmetic, so that -2^63 has one too) moved up to the integer bit; +0 for 0.
[[gnu::always_inline]] inline ExtendedBits FromInteger(int64_t i) {
  if (i == 0) return Make(false, 0, 0);
  const bool negative = i < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  const int lead = std::countl_zero(magnitude);
  return Make(negative, Bias + 63 - lead, magnitude << lead);
}

// Rounds keep, the leading 64 bits of a result with its top bit set, to
// nearest by rest, the bits below them (bit 63 the half, any bit below it
// sticky), ties to even: rest + 2^63 - 1 + (keep & 1) carries out of 64 bits
// just when rest is above half, or half with an odd keep. All ones plus one
// is 2^63 at the next exponent, which moves `field` up.
[[gnu::always_inline]] inline uint64_t RoundToNearest(uint64_t keep, uint64_t rest, int& field) {
  uint64_t ignored;
  keep += __builtin_add_overflow(rest, (IntegerBit - 1) + (keep & 1), &ignored) ? 1 : 0;
  if (keep == 0) {
    keep = IntegerBit;
    ++field;
  }
  return keep;
}

// Rounds keep, the leading 64 bits of a result with its top bit set, by rest,
// the bits below them (bit 63 the half, any bit below it sticky), at exponent
// field `field`. False when the result is below the normal range, which the
// general code denormalizes; a result beyond the range is an overflow.
[[gnu::always_inline]] inline bool RoundNormal(bool negative, int field, uint64_t keep,
                                               uint64_t rest, Faults& f, ExtendedBits& r) {
  if (field < 1) return false;
  keep = RoundToNearest(keep, rest, field);
  if (field >= ExponentMax) {
    f.Overflow = true;
    r = Make(negative, ExponentMax, IntegerBit);
  } else {
    r = Make(negative, field, keep);
  }
  return true;
}

// a + b (b's sign flipped when negateB) for normal operands whose exponents
// differ by less than 64: the smaller significand, aligned, fits exactly in
// two words below the larger one's, so the sum or difference is exact before
// its one rounding.
[[gnu::always_inline]] inline bool AddNormal(ExtendedBits ra, ExtendedBits rb, bool negateB,
                                             Faults& f, ExtendedBits& r) {
  const uint16_t sa = ra.SignExponent, sb = rb.SignExponent ^ (negateB ? SignBit : 0);
  // 1. The larger magnitude first: exponent field, then significand.
  const Wide keyA = (static_cast<Wide>(sa & ExponentMax) << 64) | ra.Significand;
  const Wide keyB = (static_cast<Wide>(sb & ExponentMax) << 64) | rb.Significand;
  const bool swap = keyA < keyB;
  const uint16_t sl = swap ? sb : sa, ss = swap ? sa : sb;
  const uint64_t ml = swap ? rb.Significand : ra.Significand;
  const uint64_t ms = swap ? ra.Significand : rb.Significand;
  const int field = sl & ExponentMax;
  const unsigned shift = static_cast<unsigned>(field - (ss & ExponentMax));
  if (shift >= 64) return false;
  const bool negative = (sl & SignBit) != 0;
  // 2. The smaller significand aligned: `high` beneath the larger one, the
  // bits shifted out in `low` (shifted by 64 - shift in two steps, so that a
  // shift of 0 leaves nothing there).
  const uint64_t high = ms >> shift, low = (ms << (63 - shift)) << 1;
  if (((sl ^ ss) & SignBit) == 0) {
    // 3. A sum carrying out of 64 bits is one bit longer: the bit it drops
    // becomes the half of the rest, and the rest's own bits stay sticky.
    // Selected without a branch: a carry is as likely as none.
    uint64_t keep;
    const uint64_t carry = __builtin_add_overflow(ml, high, &keep) ? 1 : 0;
    return RoundNormal(negative, field + static_cast<int>(carry), (keep >> carry) | (carry << 63),
                       ((keep & carry) << 63) | (low >> carry) | (low & carry), f, r);
  }
  // 4. A difference: ml * 2^64 - (high * 2^64 + low), which ml >= high keeps
  // non-negative. With the top bit still set it is rounded at once; with it
  // cleared the leading bits cancelled, which only a shift of 0 or 1 can
  // make more than one, and the result moves up to bit 127.
  const uint64_t rest = 0 - low;
  const uint64_t keep = ml - high - (low != 0 ? 1 : 0);
  if ((keep & IntegerBit) != 0) return RoundNormal(negative, field, keep, rest, f, r);
  Wide m = (static_cast<Wide>(keep) << 64) | rest;
  if (m == 0) {
    r = Make(false, 0, 0);  // x - x is +0 when rounding to nearest
    return true;
  }
  const int lead = LeadingZeros(m);
  m <<= lead;
  return RoundNormal(negative, field - lead, static_cast<uint64_t>(m >> 64),
                     static_cast<uint64_t>(m), f, r);
}

[[gnu::always_inline]] inline bool MultiplyNormal(ExtendedBits ra, ExtendedBits rb, Faults& f,
                                                  ExtendedBits& r) {
  // The exact product of the significands lies in [2^126, 2^128): its top bit
  // is bit 127 or 126, the latter moved up by one.
  const bool negative = ((ra.SignExponent ^ rb.SignExponent) & SignBit) != 0;
  const int field = (ra.SignExponent & ExponentMax) + (rb.SignExponent & ExponentMax) - Bias + 1;
  const Wide product = static_cast<Wide>(ra.Significand) * rb.Significand;
  const uint64_t high = static_cast<uint64_t>(product >> 64), low = static_cast<uint64_t>(product);
  const unsigned lead = static_cast<unsigned>(high >> 63) ^ 1;
  return RoundNormal(negative, field - static_cast<int>(lead),
                     (high << lead) | ((low >> 63) & lead), low << lead, f, r);
}

// a * b for normal operands whose product is known to be a normal number of
// the format, so that neither the operands nor the result's range need a
// test: the powers x^0 .. x^10 of a finite non-zero double and their products
// with another, whose magnitudes stay within 2^(11 * 1024) and 2^(-11 * 1074),
// far inside 2^16384 and 2^-16382.
[[gnu::always_inline]] inline ExtendedBits MultiplyInRange(ExtendedBits ra, ExtendedBits rb) {
  const uint16_t sign = (ra.SignExponent ^ rb.SignExponent) & SignBit;
  int field = (ra.SignExponent & ExponentMax) + (rb.SignExponent & ExponentMax) - Bias + 1;
  const Wide product = static_cast<Wide>(ra.Significand) * rb.Significand;
  const uint64_t high = static_cast<uint64_t>(product >> 64), low = static_cast<uint64_t>(product);
  // As MultiplyNormal: the top bit is bit 127 or 126, the latter moved up by
  // one. Without a branch, as the rounding below: either way is as likely as
  // the other, and a mispredicted branch costs more than the few operations.
  const unsigned lead = static_cast<unsigned>(high >> 63) ^ 1;
  uint64_t keep = (high << lead) | ((low >> 63) & lead);
  const uint64_t rest = low << lead;
  field -= static_cast<int>(lead);
  keep = RoundToNearest(keep, rest, field);
  return {static_cast<uint16_t>(sign | field), keep};
}

// (high * 2^64 + low) / divisor for high < divisor: the quotient fits in 64
// bits, and so does the remainder.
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

[[gnu::always_inline]] inline bool DivideNormal(ExtendedBits ra, ExtendedBits rb, Faults& f,
                                                ExtendedBits& r) {
  const bool negative = ((ra.SignExponent ^ rb.SignExponent) & SignBit) != 0;
  const uint64_t ma = ra.Significand, mb = rb.Significand;
  const int field = (ra.SignExponent & ExponentMax) - (rb.SignExponent & ExponentMax) + Bias;
  // 1. ma * 2^64 / mb lies in (2^63, 2^65): its bit 64 is ma >= mb; the rest
  // comes from one division whose quotient fits in 64 bits.
  const uint64_t top = ma >= mb ? 1 : 0, topMask = 0 - top;
  uint64_t remainder;
  const uint64_t quotient = DivideWide(ma - (mb & topMask), 0, mb, remainder);
  // 2. The leading 64 bits of the quotient, then the half and the sticky bit,
  // both ways computed and the one bit 64 asks for taken by a mask: it is as
  // often set as not, and a mispredicted branch costs more than the other way.
  // With bit 64 set, the quotient's own last bit is the half.
  const uint64_t keepTop = IntegerBit | (quotient >> 1);
  const uint64_t restTop = ((quotient & 1) << 63) | (remainder != 0 ? 1 : 0);
  // Without it, the half is 2 * remainder >= mb, compared without overflow
  // (remainder < mb < 2^64); a non-zero remainder is sticky too, as no
  // quotient of two 64-bit significands lies exactly half way.
  const bool half = remainder >= mb - remainder;
  const uint64_t restBelow = (static_cast<uint64_t>(half) << 63) | (remainder != 0 ? 1 : 0);
  return RoundNormal(negative, field - static_cast<int>(top ^ 1),
                     (keepTop & topMask) | (quotient & ~topMask),
                     (restTop & topMask) | (restBelow & ~topMask), f, r);
}

// The nearest double of a normal value whose double is normal too, ties to
// even; false for a value at or beyond either end of the normal double range.
[[gnu::always_inline]] inline bool ToDoubleNormal(ExtendedBits a, uint64_t& d) {
  // The exponent rebiased (16383 - 1023): 1 .. 0x7FE is a normal double.
  const unsigned exponent = (a.SignExponent & ExponentMax) - 15360u;
  if (exponent - 1 >= 0x7FE - 1 || (a.Significand & IntegerBit) == 0) return false;
  // 11 bits to drop: above half, or half with an odd keep, rounds up; a carry
  // into bit 53 is the next exponent, which the addition below carries too.
  const uint64_t keep = a.Significand >> 11, rest = a.Significand & 0x7FF;
  const uint64_t m = keep + (static_cast<uint64_t>(rest > 0x400) |
                             (static_cast<uint64_t>(rest == 0x400) & keep & 1));
  // m is 2^52 .. 2^53: its integer bit lands on the exponent, adding 1 to it.
  const uint64_t magnitude = (static_cast<uint64_t>(exponent - 1) << 52) + m;
  if ((magnitude >> 52) >= 0x7FF) return false;  // rounded up to the infinity
  d = (static_cast<uint64_t>(a.SignExponent & SignBit) << 48) | magnitude;
  return true;
}

// The nearest double of the sum of a normal value and a normal double, each
// rounding in its place: the sum to the format first, then to a double. False
// when the short ways do not apply (the double is not normal, the exponents are
// 64 or more apart, the result is not a normal double); nothing is recorded.
[[gnu::always_inline]] inline bool AddToDoubleNormal(ExtendedBits x, uint64_t d, uint64_t& out) {
  const unsigned field = (d >> 52) & 0x7FF;
  if (field - 1 >= 0x7FE || !IsNormal(x)) return false;
  // The double widened: its exponent rebiased (16383 - 1023), its fraction below the integer bit.
  const ExtendedBits wide{static_cast<uint16_t>(((d >> 48) & SignBit) | (field + 15360)),
                          IntegerBit | (d << 11)};
  Faults none;  // an overflow gives an infinity, which is not a normal double
  ExtendedBits sum;
  return AddNormal(x, wide, false, none, sum) && ToDoubleNormal(sum, out);
}

// A normal double as the format holds it: the exponent rebiased (16383 -
// 1023), the fraction below the integer bit. False for a zero, a subnormal,
// an infinity or a NaN.
[[gnu::always_inline]] inline bool WidenNormal(uint64_t d, ExtendedBits& x) {
  const unsigned field = (d >> 52) & 0x7FF;
  x = {static_cast<uint16_t>(((d >> 48) & SignBit) | (field + 15360)), IntegerBit | (d << 11)};
  return field - 1 < 0x7FE;
}

[[gnu::always_inline]] inline bool IsZeroDouble(uint64_t d) {
  return (d << 1) == 0;
}

// a - p for a normal double a (wa widened) and a normal p whose exponent
// fields lie 66 or more apart, as the elimination meets them where a cleared
// element's residue times a factor is far below the other term: the smaller
// term is then below 2^(f - 16383 - 65) for the larger one's field f, under
// half the larger one's gap to either neighbour (2^(f - 16383 - 64) on the
// side of a significand 2^63), so the difference rounds to the larger term,
// and then a, a double, stays a, while -p rounds once to a double. False for
// fields 64 or 65 apart, or a -p that ToDoubleNormal does not round.
[[gnu::always_inline]] inline bool FarApart(ExtendedBits wa, ExtendedBits p, uint64_t a,
                                            uint64_t& out) {
  const int fa = wa.SignExponent & ExponentMax, fp = p.SignExponent & ExponentMax;
  if (fa - fp >= 66) {
    out = a;
    return true;
  }
  if (fp - fa < 66) return false;
  return ToDoubleNormal({static_cast<uint16_t>(p.SignExponent ^ SignBit), p.Significand}, out);
}

// The elimination's step a - b * c for doubles, the product and the
// difference each rounded to the format, then the result to a double, for
// normal doubles and zeros: the product of two normal doubles lies within
// 2^(+-2046), far inside the format's range, so it rounds as MultiplyInRange;
// a zero product or a zero a leaves the other term exact, and so does a term
// far below the other (FarApart). False, nothing recorded, for any other
// double, or a difference that does not take the short way (exponents 64 or
// 65 apart, a result that is not zero and that ToDoubleNormal does not round).
[[gnu::always_inline]] inline bool MultiplySubtractToDouble(uint64_t a, uint64_t b, uint64_t c,
                                                            uint64_t& out) {
  ExtendedBits wa, wb, wc;
  const bool normalA = WidenNormal(a, wa), normalB = WidenNormal(b, wb);
  const bool normalC = WidenNormal(c, wc);
  if (normalB && normalC) {
    const ExtendedBits product = MultiplyInRange(wb, wc);
    Faults none;  // neither rounding can leave the range: see above
    ExtendedBits difference;
    if (normalA) {
      if (!AddNormal(wa, product, true, none, difference)) return FarApart(wa, product, a, out);
      if (difference.Significand == 0) {  // x - x is +0 when rounding to nearest
        out = 0;
        return true;
      }
      return ToDoubleNormal(difference, out);
    }
    if (!IsZeroDouble(a)) return false;
    difference = {static_cast<uint16_t>(product.SignExponent ^ SignBit), product.Significand};
    return ToDoubleNormal(difference, out);  // 0 - p is -p exactly
  }
  // 1. A zero product of finite factors: its sign is theirs.
  const bool finiteB = ((b >> 52) & 0x7FF) != 0x7FF, finiteC = ((c >> 52) & 0x7FF) != 0x7FF;
  if (!((IsZeroDouble(b) && finiteC) || (IsZeroDouble(c) && finiteB))) return false;
  if (normalA) {  // a - 0 is a
    out = a;
    return true;
  }
  if (!IsZeroDouble(a)) return false;
  // 2. Between two zeros the difference is +0, but -0 for -0 - +0.
  const uint64_t productSign = (b ^ c) >> 63, signA = a >> 63;
  out = (signA & (productSign ^ 1)) << 63;
  return true;
}

// a / b for two normal doubles, rounded to the format, then to a double (the
// quotient lies within 2^(+-2046): always a normal number of the format), and
// for a zero a and a normal b the zero of the quotient's sign. False, nothing
// recorded, for any other double or a result that ToDoubleNormal does not
// round.
[[gnu::always_inline]] inline bool DivideToDouble(uint64_t a, uint64_t b, uint64_t& out) {
  ExtendedBits wa, wb;
  const bool normalA = WidenNormal(a, wa);
  if (!WidenNormal(b, wb)) return false;
  if (!normalA) {
    if (!IsZeroDouble(a)) return false;
    out = (a ^ b) & (uint64_t{1} << 63);
    return true;
  }
  Faults none;
  ExtendedBits quotient;
  return DivideNormal(wa, wb, none, quotient) && ToDoubleNormal(quotient, out);
}

// A double held as the format holds it, for a running sum that stays in this
// form between its additions: the exponent field rebiased to the format's
// (16383 - 1023), the significand with its integer bit and the 11 bits below
// the double's last place zero. Only for a normal double.
struct DecodedDouble {
  uint64_t Significand;
  int Field;
  uint16_t Sign;  // SignBit or 0
};

[[gnu::always_inline]] inline DecodedDouble Decode(uint64_t d) {
  return {IntegerBit | (d << 11), static_cast<int>((d >> 52) & 0x7FF) + 15360,
          static_cast<uint16_t>((d >> 48) & SignBit)};
}

[[gnu::always_inline]] inline uint64_t Encode(DecodedDouble s) {
  return (static_cast<uint64_t>(s.Sign) << 48) | (static_cast<uint64_t>(s.Field - 15360) << 52) |
         ((s.Significand >> 11) & 0x000FFFFFFFFFFFFF);
}

// s + x as AccumulateNormal for the common step of a running sum: x lies
// below s, of s's sign less than 64 binary places down, or of the other sign
// at least 2 places down, so that the result keeps s's sign and at most one
// leading bit cancels. The two roundings, to the format and then to a double,
// give the one rounding of the exact result to a double unless the 11 bits
// below the double's last place are 0x3FF or 0x400 (only there can the
// format's rounding make or break a half way), and that one rounding needs
// no more than those bits; the rare rest is AccumulateNormal's. False, s
// unchanged, for any other x (zeros, subnormals and non-finite values
// included: their fields fall outside), those 11 bits, or a result that is
// not a normal double.
[[gnu::always_inline]] inline bool AccumulateBelow(DecodedDouble& s, ExtendedBits x) {
  const bool same = (x.SignExponent & SignBit) == s.Sign;
  const unsigned shift = static_cast<unsigned>(s.Field - (x.SignExponent & ExponentMax));
  if (shift >= 64 || (!same && shift < 2) || (x.Significand & IntegerBit) == 0) return false;
  // 1. The leading 64 bits of the exact sum or difference, as in
  // AccumulateNormal; a difference is at least 2^63 - 2^62, so one shift puts
  // its top bit back, bringing in the top bit of the bits below.
  const uint64_t high = x.Significand >> shift;
  uint64_t keep;
  int field = s.Field;
  if (same) {
    uint64_t sum;
    const uint64_t carry = __builtin_add_overflow(s.Significand, high, &sum) ? 1 : 0;
    keep = (sum >> carry) | (carry << 63);
    field += static_cast<int>(carry);
  } else {
    const uint64_t low = (x.Significand << (63 - shift)) << 1;
    keep = s.Significand - high - (low != 0 ? 1 : 0);
    const unsigned lead = static_cast<unsigned>(keep >> 63) ^ 1;
    keep = (keep << lead) | (((0 - low) >> 63) & lead);
    field -= static_cast<int>(lead);
  }
  // 2. One rounding to a double, of the 11 bits below its last place: with
  // those neither 0x3FF nor 0x400, adding 0x400 carries into that place just
  // when they are above half. A carry out of 64 bits is 2^64, 2^63 one up.
  if (((keep + 1) & 0x7FE) == 0x400) return false;  // 0x3FF or 0x400
  uint64_t rounded;
  if (__builtin_add_overflow(keep, 0x400, &rounded)) {
    rounded = IntegerBit;
    ++field;
  }
  // 3. A normal double's rebiased field is 15361 .. 15360 + 0x7FE.
  if (static_cast<unsigned>(field - 15361) >= 0x7FE) return false;
  s.Significand = rounded & ~uint64_t{0x7FF};
  s.Field = field;
  return true;
}

// s + x rounded to the format, then to a double, as AddToDoubleNormal, for a
// normal x and a sum s in decoded form, which is left in that form. False, s
// unchanged, when x is not normal, the exponents are 64 or more apart, the sum
// is exactly zero or the result is not a normal double.
[[gnu::always_inline]] inline bool AccumulateNormal(DecodedDouble& s, ExtendedBits x) {
  if (!IsNormal(x)) return false;
  const int fx = x.SignExponent & ExponentMax;
  const uint16_t sx = x.SignExponent & SignBit;
  // 1. The larger exponent first; at equal exponents x, which step 3 mends.
  const bool xFirst = fx >= s.Field;
  const uint64_t ml = xFirst ? x.Significand : s.Significand;
  const uint64_t ms = xFirst ? s.Significand : x.Significand;
  const unsigned shift = static_cast<unsigned>(xFirst ? fx - s.Field : s.Field - fx);
  int field = xFirst ? fx : s.Field;
  uint16_t sign = xFirst ? sx : s.Sign;
  if (shift >= 64) return false;
  // 2. The smaller significand aligned, as in AddNormal.
  const uint64_t high = ms >> shift, low = (ms << (63 - shift)) << 1;
  uint64_t keep, rest;
  if (sx == s.Sign) {
    // A carry out of 64 bits: one bit longer, its dropped bit the half.
    uint64_t sum;
    const uint64_t carry = __builtin_add_overflow(ml, high, &sum) ? 1 : 0;
    field += static_cast<int>(carry);
    keep = (sum >> carry) | (carry << 63);
    rest = ((sum & carry) << 63) | (low >> carry) | (low & carry);
  } else if (shift == 0) {
    // 3. Equal exponents: the difference is exact in 64 bits, with the sign
    // of the larger significand; zero is left to the full way (its sign).
    if (ml == ms) return false;
    const bool flip = ms > ml;
    const uint64_t difference = flip ? ms - ml : ml - ms;
    sign = flip ? s.Sign : sx;
    const int lead = std::countl_zero(difference);
    keep = difference << lead;
    rest = 0;
    field -= lead;
  } else {
    // 4. ml * 2^64 - (high * 2^64 + low) > 0, since ml >= 2^63 > high;
    // cancelled leading bits move the result up to bit 127.
    rest = 0 - low;
    keep = ml - high - (low != 0 ? 1 : 0);
    if ((keep & IntegerBit) == 0) {
      Wide m = (static_cast<Wide>(keep) << 64) | rest;
      const int lead = LeadingZeros(m);
      m <<= lead;
      keep = static_cast<uint64_t>(m >> 64);
      rest = static_cast<uint64_t>(m);
      field -= lead;
    }
  }
  // 5. To the format: nearest, ties to even; all ones plus one is 2^63 one up.
  keep = RoundToNearest(keep, rest, field);
  // 6. Then to a double: 11 bits dropped, ties to even; 2^53 is 2^52 one up.
  uint64_t top = keep >> 11;
  const uint64_t tail = keep & 0x7FF;
  top += static_cast<uint64_t>(tail > 0x400) | (static_cast<uint64_t>(tail == 0x400) & top & 1);
  const unsigned carry = static_cast<unsigned>(top >> 53);
  top >>= carry;
  field += static_cast<int>(carry);
  // 7. A normal double has the rebiased field 15361 .. 15360 + 0x7FE; beyond
  // either end, an infinity or a subnormal, the full way rounds it.
  if (static_cast<unsigned>(field - 15361) >= 0x7FE) return false;
  s = {top << 11, field, sign};
  return true;
}

}  // namespace soft::fast

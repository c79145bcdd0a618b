// SPDX-License-Identifier: MIT
#include "dialogue/number_tokens.h"

#include "extended/power_of_ten.h"
#include "extended/unchecked_real.h"

namespace {

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsSign(uint8_t c) {
  return c == '+' || c == '-';
}

int HexDigit(uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length of the hexadecimal prefix ($, x, X, 0x, 0X) at the start, or 0.
size_t HexPrefixLength(const uint8_t* bytes, size_t length) {
  if (bytes[0] == '$' || bytes[0] == 'x' || bytes[0] == 'X') return 1;
  if (length >= 2 && bytes[0] == '0' && (bytes[1] == 'x' || bytes[1] == 'X')) return 2;
  return 0;
}

bool ParseHex(const uint8_t* digits, size_t count, int32_t& value) {
  if (count == 0) return false;
  uint64_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const int d = HexDigit(digits[i]);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;  // checked every step, so v never exceeds 2^36
  }
  value = static_cast<int32_t>(static_cast<uint32_t>(v));  // the 32-bit pattern, two's complement
  return true;
}

bool ParseDecimal(const uint8_t* bytes, size_t length, int32_t& value) {
  size_t i = 0;
  const bool negative = bytes[0] == '-';
  if (IsSign(bytes[0])) ++i;
  if (i == length) return false;
  const int64_t limit = negative ? 2147483648 : 2147483647;
  int64_t v = 0;
  for (; i < length; ++i) {
    if (!IsDigit(bytes[i])) return false;
    v = v * 10 + (bytes[i] - '0');
    if (v > limit) return false;  // checked every step, so v stays below 2^35
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// The parts of a real token that matched the syntax.
struct RealParts {
  bool Negative;
  const uint8_t* Digits;  // the digits before the point, then those after it
  size_t IntegerCount, FractionCount;
  const uint8_t* FractionDigits;
  bool ExponentNegative;
  uint64_t ExponentMagnitude;  // saturated at 2^32: beyond that only "too big" matters
};

bool ScanReal(const uint8_t* bytes, size_t length, RealParts& parts) {
  size_t i = 0;
  parts = RealParts{};
  if (length == 0) return false;
  if (IsSign(bytes[0])) {
    if (length < 2) return false;  // a sign must be followed by at least one more byte
    parts.Negative = bytes[0] == '-';
    ++i;
  }
  parts.Digits = bytes + i;
  while (i < length && IsDigit(bytes[i])) ++i, ++parts.IntegerCount;
  if (i < length && bytes[i] == '.') {
    parts.FractionDigits = bytes + ++i;
    while (i < length && IsDigit(bytes[i])) ++i, ++parts.FractionCount;
  }
  if (i < length && (bytes[i] == 'E' || bytes[i] == 'e')) {
    ++i;
    if (i < length && IsSign(bytes[i])) parts.ExponentNegative = bytes[i++] == '-';
    if (i == length || !IsDigit(bytes[i])) return false;
    for (; i < length && IsDigit(bytes[i]); ++i) {
      parts.ExponentMagnitude = parts.ExponentMagnitude * 10 + (bytes[i] - '0');
      if (parts.ExponentMagnitude > (uint64_t{1} << 32))
        parts.ExponentMagnitude = uint64_t{1} << 32;
    }
  }
  return i == length;
}

// Every digit accumulated as value * 10 + digit (exact up to 19 digits). The
// first 18 go into a whole number: below 10^18 < 2^63 every step is exact
// there and in the format alike, so converting the sum once gives the same
// value as the steps in the format would.
template <class Real>
Real DigitsValue(const RealParts& parts) {
  constexpr size_t ExactDigits = 18;
  const Real ten = Real::FromInteger(10);
  int64_t whole = 0;
  size_t count = 0;
  Real value;
  const auto take = [&](uint8_t digit) {
    if (count < ExactDigits) {
      whole = whole * 10 + (digit - '0');
      if (++count == ExactDigits) value = Real::FromInteger(whole);
      return;
    }
    value = value * ten + Real::FromInteger(digit - '0');
  };
  for (size_t k = 0; k < parts.IntegerCount; ++k) take(parts.Digits[k]);
  for (size_t k = 0; k < parts.FractionCount; ++k) take(parts.FractionDigits[k]);
  return count < ExactDigits ? Real::FromInteger(whole) : value;
}

ExtendedReal RealValue(const RealParts& parts) {
  // 1. The digits. Those of a token, at most 64, stay below 10^64 at every
  // step, so no operation can fault and the unchecked ones give the same bits
  // without a check. More digits (only a caller other than the console passes
  // them) could reach beyond the format: checked.
  ExtendedReal value = parts.IntegerCount + parts.FractionCount <= RealTokenLimit
                           ? ExtendedReal::FromBits(DigitsValue<UncheckedReal>(parts).Bits())
                           : DigitsValue<ExtendedReal>(parts);
  // 2. The decimal exponent: the explicit one less the digits after the point.
  const int64_t explicitExponent = parts.ExponentNegative
                                       ? -static_cast<int64_t>(parts.ExponentMagnitude)
                                       : static_cast<int64_t>(parts.ExponentMagnitude);
  const bool explicitFits = explicitExponent >= INT32_MIN && explicitExponent <= INT32_MAX;
  const int64_t exponent = explicitExponent - static_cast<int64_t>(parts.FractionCount);
  // 3. Scale. Beyond the tables' reach the exact result is already known: a
  // non-zero value is at least 10^5120 (beyond the extended range) or below
  // 10^64 * 10^-5120 (below half the smallest subnormal), so it overflows or is zero.
  if (!explicitFits || exponent <= -ScaleLimit || exponent >= ScaleLimit) {
    if (!(value == ExtendedReal()) && exponent > 0) RaiseFailure(FailureKind::Overflow);
    value = ExtendedReal();
  } else {
    value = ScaleByPowerOfTen(value, static_cast<int32_t>(exponent));
  }
  // 4. The sign last, so -0 gives negative zero.
  return parts.Negative ? -value : value;
}

// The common token, an optional sign and 1 to 18 digits with at most one
// point among them: its value is the digits' whole number, divided by 10^k
// for the k digits after the point, the very steps the general way takes for
// it (scaling by 10^-k for k below 32 is one division by the table entry).
// A finite value divided by a power of ten cannot fault, so the steps run
// unchecked.
struct ShortDecimal {
  const uint8_t* End;  // the first byte that is neither a digit nor the point
  uint64_t Whole;      // the digits as one number (wrapped beyond 19, which Digits rejects)
  size_t Digits, Fraction;
};

constexpr size_t ShortDigits = 18;
constexpr size_t ShortLength = ShortDigits + 2;  // a sign, the digits and a point

// Scans the sign, the digits and the point from `bytes`, which holds at least
// one byte; past the first, none at or past `limit` is read. False for no
// digits or more than 18: the general way judges those.
bool ScanShortDecimal(const uint8_t* bytes, const uint8_t* limit, ShortDecimal& d) {
  const uint8_t* p = bytes + (IsSign(bytes[0]) ? 1 : 0);
  const uint8_t* const first = p;
  uint64_t whole = 0;
  while (p != limit && static_cast<unsigned>(*p - '0') < 10) whole = whole * 10 + (*p++ - '0');
  size_t digits = static_cast<size_t>(p - first), fraction = 0;
  if (p != limit && *p == '.') {
    const uint8_t* const point = ++p;
    while (p != limit && static_cast<unsigned>(*p - '0') < 10) whole = whole * 10 + (*p++ - '0');
    fraction = static_cast<size_t>(p - point);
    digits += fraction;
  }
  d = {p, whole, digits, fraction};
  return digits != 0 && digits <= ShortDigits;
}

// The digits' whole number divided by 10^k, without the sign.
[[gnu::always_inline]] inline UncheckedReal ShortDecimalMagnitude(const ShortDecimal& d) {
  UncheckedReal v = UncheckedReal::FromInteger(static_cast<int64_t>(d.Whole));
  if (d.Fraction != 0) {
    v = v / UncheckedReal::FromBits(SmallPowerOfTen(static_cast<int>(d.Fraction)).Bits());
  }
  return v;
}

// The value, then its sign: -0 is negative zero.
ExtendedReal ShortDecimalValue(bool negative, const ShortDecimal& d) {
  const ExtendedReal magnitude = ExtendedReal::FromBits(ShortDecimalMagnitude(d).Bits());
  return negative ? -magnitude : magnitude;
}

// A whole token of that form. False, nothing computed, for any other token.
bool ParseShortDecimal(const uint8_t* bytes, size_t length, ExtendedReal& value) {
  // At most 20 bytes, so that at most 20 digits are summed: a wrapped sum of
  // 19 or 20 is rejected by the count.
  if (length > ShortLength) return false;
  ShortDecimal d;
  if (!ScanShortDecimal(bytes, bytes + length, d) || d.End != bytes + length) return false;
  value = ShortDecimalValue(bytes[0] == '-', d);
  return true;
}

// The same token judged in place, in the console's block after its blanks:
// it must end within the bytes at hand, at a byte of 32 or less (0x1A, end of
// input, among them), which is where taking the token would stop too. Then
// it is consumed; otherwise nothing is, and the caller takes the token.
[[gnu::always_inline]] inline bool ScanAtHand(Console& console, ShortDecimal& d, bool& negative) {
  const uint8_t* const bytes = console.BytesAtHand();
  const size_t atHand = console.CountAtHand();
  // One byte past the longest token: its end, if it ends within reach.
  const uint8_t* const limit = bytes + (atHand < ShortLength + 1 ? atHand : ShortLength + 1);
  if (!ScanShortDecimal(bytes, limit, d) || d.End == limit || *d.End > 32) return false;
  negative = bytes[0] == '-';
  console.Consume(static_cast<size_t>(d.End - bytes));
  return true;
}

bool ReadShortDecimal(Console& console, ExtendedReal& value) {
  ShortDecimal d;
  bool negative;
  if (!ScanAtHand(console, d, negative)) return false;
  value = ShortDecimalValue(negative, d);
  return true;
}

// And as the double it is stored as. Its magnitude is 0 or lies within
// 10^-18 .. 10^18, far inside the double range, so rounding it to a double
// can neither overflow nor leave the normal range: no check is needed, and
// the sign, applied after the rounding, rounds alike either way.
bool ReadShortDecimal(Console& console, double& value) {
  ShortDecimal d;
  bool negative;
  if (!ScanAtHand(console, d, negative)) return false;
  const double magnitude = RoundToDouble(ShortDecimalMagnitude(d));
  value = negative ? -magnitude : magnitude;
  return true;
}

// The token after the blanks by the general way: taken, then judged.
ExtendedReal ReadRealToken(Console& console) {
  Token token;
  console.ReadToken(token, RealTokenLimit);
  ExtendedReal value;
  if (!ParseRealNumber(token.Bytes, token.Length, value)) {
    console.IoStatus = InvalidNumericInput;
    console.NoteMalformed(token);
    return ExtendedReal();
  }
  return value;
}

}  // namespace

bool ParseWholeNumber(const uint8_t* bytes, size_t length, int32_t& value) {
  if (length == 0) return false;
  const size_t prefix = HexPrefixLength(bytes, length);
  if (prefix != 0) return ParseHex(bytes + prefix, length - prefix, value);
  return ParseDecimal(bytes, length, value);
}

bool ParseRealNumber(const uint8_t* bytes, size_t length, ExtendedReal& value) {
  if (length != 0 && ParseShortDecimal(bytes, length, value)) return true;
  RealParts parts;
  if (!ScanReal(bytes, length, parts)) return false;
  value = RealValue(parts);
  return true;
}

int32_t ReadWholeNumber(Console& console) {
  if (!console.SkipBlanks()) return 0;  // end of input, met once: no second refill
  Token token;
  console.ReadToken(token, WholeTokenLimit);
  int32_t value = 0;
  if (!ParseWholeNumber(token.Bytes, token.Length, value)) {
    console.IoStatus = InvalidNumericInput;
    console.NoteMalformed(token);
    return 0;
  }
  return value;
}

ExtendedReal ReadRealNumber(Console& console) {
  if (!console.SkipBlanks()) return ExtendedReal();  // end of input, met once
  ExtendedReal value;
  if (ReadShortDecimal(console, value)) return value;
  return ReadRealToken(console);
}

bool ReadRealDouble(Console& console, double& value, ExtendedReal& pending) {
  value = 0.0;
  if (!console.SkipBlanks()) return true;  // end of input, met once: +0
  if (ReadShortDecimal(console, value)) return true;
  pending = ReadRealToken(console);
  return false;
}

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
// value as the steps in the format would. A token's digits, at most 64, stay
// below 10^64 at every step, so no operation can fault and the unchecked
// ones give the same bits without a check.
UncheckedReal DigitsValue(const RealParts& parts) {
  constexpr size_t ExactDigits = 18;
  const UncheckedReal ten = UncheckedReal::FromInteger(10);
  int64_t whole = 0;
  size_t count = 0;
  UncheckedReal value;
  const auto take = [&](uint8_t digit) {
    if (count < ExactDigits) {
      whole = whole * 10 + (digit - '0');
      if (++count == ExactDigits) value = UncheckedReal::FromInteger(whole);
      return;
    }
    value = value * ten + UncheckedReal::FromInteger(digit - '0');
  };
  for (size_t k = 0; k < parts.IntegerCount; ++k) take(parts.Digits[k]);
  for (size_t k = 0; k < parts.FractionCount; ++k) take(parts.FractionDigits[k]);
  return count < ExactDigits ? UncheckedReal::FromInteger(whole) : value;
}

ExtendedReal RealValue(const RealParts& parts) {
  // 1. The digits.
  ExtendedReal value = ExtendedReal::FromBits(DigitsValue(parts).Bits());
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

// The common token: an optional sign and 1 to 18 digits with at most one
// point among them, nothing else. Its value is the digits' whole number
// divided by 10^k for the k digits after the point, the very steps the
// general way takes for it (scaling by 10^-k for k below 32 is one division
// by the table entry); a finite value divided by a power of ten cannot
// fault, so they run unchecked. False, nothing computed, for any other token.
bool ShortDecimalValue(const uint8_t* bytes, size_t length, ExtendedReal& value) {
  constexpr size_t ShortDigits = 18;
  // At most a sign, 18 digits and a point, so that at most 20 digits are
  // summed: a wrapped sum of 19 or 20 is rejected by the count.
  if (length == 0 || length > ShortDigits + 2) return false;
  const uint8_t* const end = bytes + length;
  const uint8_t* p = bytes + (IsSign(bytes[0]) ? 1 : 0);
  uint64_t whole = 0;
  size_t digits = 0, fraction = 0;
  for (bool point = false; p != end; ++p) {
    if (IsDigit(*p)) {
      whole = whole * 10 + (*p - '0');
      ++digits;
      fraction += point;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > ShortDigits) return false;
  UncheckedReal v = UncheckedReal::FromInteger(static_cast<int64_t>(whole));
  if (fraction != 0) {
    v = v / UncheckedReal::FromBits(SmallPowerOfTen(static_cast<int>(fraction)).Bits());
  }
  value = ExtendedReal::FromBits(v.Bits());
  if (bytes[0] == '-') value = -value;  // the sign last: -0 is negative zero
  return true;
}

void Malformed(Console& console, TokenView token) {
  console.IoStatus = InvalidNumericInput;
  console.NoteMalformed(token);
}

}  // namespace

bool ParseWholeNumber(const uint8_t* bytes, size_t length, int32_t& value) {
  if (length == 0) return false;
  const size_t prefix = HexPrefixLength(bytes, length);
  if (prefix != 0) return ParseHex(bytes + prefix, length - prefix, value);
  return ParseDecimal(bytes, length, value);
}

bool ParseRealNumber(const uint8_t* bytes, size_t length, ExtendedReal& value) {
  // 1. The fast way, for the common token; 2. for any other, the general one.
  if (ShortDecimalValue(bytes, length, value)) return true;
  RealParts parts;
  if (!ScanReal(bytes, length, parts)) return false;
  value = RealValue(parts);
  return true;
}

int32_t ReadWholeNumber(Console& console) {
  if (!console.SkipBlanks()) return 0;  // end of input, met once: no second refill
  const TokenView token = console.NextToken(WholeTokenLimit);
  int32_t value = 0;
  if (!ParseWholeNumber(token.Bytes, token.Length, value)) {
    Malformed(console, token);
    return 0;
  }
  return value;
}

double ReadRealDouble(Console& console) {
  if (!console.SkipBlanks()) return 0.0;  // end of input, met once
  const TokenView token = console.NextToken(RealTokenLimit);
  console.NoteRealToken(token.Bytes, token.Length);
  ExtendedReal value;
  if (!ParseRealNumber(token.Bytes, token.Length, value)) {
    Malformed(console, token);
    return 0.0;
  }
  // The value is finite, so a double that is not is an overflow: raised at
  // the caller's statement, the store into the workspace.
  const double stored = RoundToDouble(UncheckedReal::FromBits(value.Bits()));
  if (__builtin_isinf(stored)) RaiseFailureAt(FailureKind::Overflow, 0, MNK_RETURN_ADDRESS());
  return stored;
}

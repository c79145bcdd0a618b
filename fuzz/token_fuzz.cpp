// SPDX-License-Identifier: MIT
// The token reader on its own, against a plainly written reference reader:
// the syntax as regular expressions, the whole-number value by the standard
// conversions, and the real value by the C library's correctly rounded
// strtold. Every input (cut to 64 bytes) is judged three ways: as a whole
// token by ParseWholeNumber and by ParseRealNumber, and as console input read
// by ReadWholeNumber and ReadRealDouble, whose IoStatus is checked too: the
// double read is the rounding of the value of the token the console took.
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "dialogue/buffer_streams.h"
#include "dialogue/number_tokens.h"
#include "extended/x87_bits.h"
#include "fuzz/finding.h"

namespace {

constexpr size_t InputLimit = 64;

std::string WithoutLeadingZeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// --- whole numbers ---

// The value of a whole-number token, or nothing for a mismatch.
std::optional<int32_t> ReferenceWhole(const std::string& token) {
  static const std::regex decimal("([+-]?)([0-9]+)");
  static const std::regex hexadecimal("(?:\\$|x|X|0x|0X)([0-9A-Fa-f]+)");
  std::smatch m;
  if (std::regex_match(token, m, decimal)) {
    const std::string digits = WithoutLeadingZeros(m[2]);
    if (digits.size() > 10) return std::nullopt;  // beyond 32 bits whatever the digits
    long long v = digits.empty() ? 0 : std::stoll(digits);
    if (m[1] == "-") v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  if (std::regex_match(token, m, hexadecimal)) {
    const std::string digits = WithoutLeadingZeros(m[1]);
    if (digits.size() > 8) return std::nullopt;  // more than 32 bits
    const unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), nullptr, 16);
    return static_cast<int32_t>(static_cast<uint32_t>(v));  // the bits as a signed pattern
  }
  return std::nullopt;
}

void CheckWhole(const std::string& token, bool accepted, int32_t value) {
  const std::optional<int32_t> expected = ReferenceWhole(token);
  Require(accepted == expected.has_value(), "a whole-number token is accepted iff it matches");
  if (expected) Require(value == *expected, "a whole-number token has the reference value");
}

// --- real numbers ---

long double ToLongDouble(ExtendedReal x) {
  return ToX87(x.Bits());
}

// The ten bytes of the format, sign of zero included.
bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// What the program made of a real token.
struct RealOutcome {
  bool Accepted;  // the syntax matched (also when the value then overflowed)
  bool Overflow;  // the value raised the overflow fault
  long double Value;
};

RealOutcome ParseReal(const std::string& token) {
  ExtendedReal v;
  try {
    const bool ok =
        ParseRealNumber(reinterpret_cast<const uint8_t*>(token.data()), token.size(), v);
    return {ok, false, ToLongDouble(v)};
  } catch (const ProgramFailure& f) {
    Require(f.Kind == FailureKind::Overflow, "the only fault a real token raises is an overflow");
    return {true, true, 0.0L};
  }
}

constexpr long double Unit = 0x1p-64L;  // the relative rounding error of the format, 2^-64

// Checks the program's outcome for a real token against the reference.
void CheckReal(const std::string& token, const RealOutcome& got) {
  // [sign] digits [. digits] [(E|e) [sign] digits]
  static const std::regex syntax("([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[Ee]([+-]?)([0-9]+))?");
  std::smatch m;
  const bool signAlone = token.size() == 1 && (token[0] == '+' || token[0] == '-');
  if (token.empty() || signAlone || !std::regex_match(token, m, syntax)) {
    Require(!got.Accepted && !got.Overflow,
            "a malformed real token is refused and computes nothing");
    return;
  }
  Require(got.Accepted, "a real token that matches is accepted");
  const bool negative = m[1] == "-";
  const std::string fraction = m[3];
  const std::string significant = WithoutLeadingZeros(m[2].str() + fraction);

  // No digit other than 0: a zero of the token's sign, whatever the exponent.
  if (significant.empty()) {
    Require(!got.Overflow && got.Value == 0 && std::signbit(got.Value) == negative,
            "a token without a non-zero digit is a zero of its sign");
    return;
  }
  // The decimal exponent: the explicit one less the digits after the point.
  // Magnitudes are saturated far beyond the reach of the scaling.
  const std::string exponentDigits = WithoutLeadingZeros(m[5]);
  long long explicitExponent = exponentDigits.size() > 15
                                   ? 1000000000000000LL
                                   : (exponentDigits.empty() ? 0 : std::stoll(exponentDigits));
  if (m[4] == "-") explicitExponent = -explicitExponent;
  const long long n = explicitExponent - static_cast<long long>(fraction.size());

  // Beyond the reach of the scaling (10^5120 and 10^-5120): a non-zero value
  // is at least 10^5120, beyond the extended range, or below 10^64 * 10^-5120,
  // below half the smallest subnormal. Exact arithmetic gives an overflow or
  // a zero of the token's sign.
  if (n >= 5120) {
    Require(got.Overflow, "a non-zero token beyond reach with a positive exponent overflows");
    return;
  }
  if (n <= -5120) {
    Require(!got.Overflow && got.Value == 0 && std::signbit(got.Value) == negative,
            "a token beyond reach with a negative exponent is a zero of its sign");
    return;
  }

  char* end = nullptr;
  errno = 0;
  const long double reference = std::strtold(token.c_str(), &end);
  Require(end == token.c_str() + token.size(), "the reference reader takes the whole token");

  // At most 19 significant digits are accumulated exactly (below 10^19 <
  // 2^64), and 10^0 .. 10^27 are exact table entries (5^27 < 2^64), so for
  // |n| <= 27 the program rounds the exact product or quotient of two exact
  // values once, to nearest: the correctly rounded value, bit for bit.
  if (significant.size() <= 19 && n >= -27 && n <= 27) {
    Require(!got.Overflow && SameBits(got.Value, reference),
            "a token of at most 19 digits and |exponent| <= 27 is correctly rounded");
    return;
  }

  // Otherwise the stepwise rounding may differ from the single rounding. With
  // u = 2^-64 (half an ulp, relative, for the 64-bit significand):
  // - every digit after the 19th costs at most two roundings (the product by
  //   10 and the sum with the digit); the sum's relative error is no more than
  //   the product's, since adding a digit only grows the value;
  // - the scaling makes at most three multiplications or divisions, each with
  //   a table entry that is itself rounded (relative error u) and a rounded
  //   result: (1+u)^2 for a product, (1+u)/(1-u) < (1+u)^3 for a quotient;
  // so the computed value is within (1+u)^r - 1 < r u (1 + r u) of the exact
  // one, r = 2 * (digits beyond 19) + 9 <= 99, and strtold is within u of it.
  // Both together, relative to the reference, stay below (r + 2) u; one more
  // u covers the rounding of this bound and of the difference it is compared
  // with. A multiplication only grows the value and a division shrinks it, so
  // only the last step can overflow or go subnormal, and a subnormal result
  // adds at most half the smallest subnormal on each side (LDBL_TRUE_MIN).
  const int extraDigits = significant.size() > 19 ? static_cast<int>(significant.size()) - 19 : 0;
  const long double rel = (2 * extraDigits + 9 + 3) * Unit;
  const bool overflows = std::isinf(reference);
  if (got.Overflow) {
    Require(overflows || std::fabs(reference) >= LDBL_MAX * (1 - rel),
            "a real token overflows only when its value is beyond, or at the rim of, the range");
    return;
  }
  Require(std::isfinite(got.Value) && std::signbit(got.Value) == negative,
          "a real token that does not overflow gives a finite value of its sign");
  if (overflows) {
    // Just above the range, the stepwise rounding may still land on a finite
    // value: the exact value / 10 must then lie within the bound of the rim.
    const std::string tenth = significant + "e" + std::to_string(n - 1);
    const long double reduced = std::strtold(tenth.c_str(), nullptr);
    Require(
        reduced <= (LDBL_MAX / 10) * (1 + 2 * rel) && std::fabs(got.Value) >= LDBL_MAX * (1 - rel),
        "a real token beyond the range overflows unless it is at the rim");
    return;
  }
  Require(std::fabs(got.Value - reference) <= rel * std::fabs(reference) + LDBL_TRUE_MIN,
          "a real token is within the stepwise rounding bound of the correctly rounded value");
}

// --- tokens taken from the console ---

// The token that the console reads first from `bytes`: blanks (bytes of 32
// or less) are skipped, then the bytes above 32 up to `limit` are taken; a
// 0x1A byte is the end of input.
std::string FirstToken(const std::string& bytes, size_t limit) {
  size_t i = 0;
  while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) <= 32 && bytes[i] != 0x1A) ++i;
  std::string token;
  while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) > 32 && token.size() < limit)
    token += bytes[i++];
  return token;
}

void CheckConsoleReads(const std::string& bytes) {
  {
    const std::string token = FirstToken(bytes, WholeTokenLimit);
    ChunkedSource in(bytes);
    MemorySink out;
    Console console(in, out);
    const int32_t value = ReadWholeNumber(console);
    Require(console.IoStatus == 0 || console.IoStatus == InvalidNumericInput,
            "reading a whole number leaves no code or 106");
    if (token.empty()) {
      Require(value == 0 && console.IoStatus == 0, "at end of input a whole number reads as 0");
    } else {
      CheckWhole(token, console.IoStatus == 0, value);
    }
  }
  {
    const std::string token = FirstToken(bytes, RealTokenLimit);
    ChunkedSource in(bytes);
    MemorySink out;
    Console console(in, out);
    const RealOutcome parsed = ParseReal(token);
    bool accepted = false, overflow = false;
    double stored = 0;
    try {
      stored = ReadRealDouble(console);
      Require(console.IoStatus == 0 || console.IoStatus == InvalidNumericInput,
              "reading a real number leaves no code or 106");
      accepted = console.IoStatus == 0;
    } catch (const ProgramFailure& f) {
      Require(f.Kind == FailureKind::Overflow, "the only fault a real token raises is an overflow");
      Require(console.IoStatus == 0, "an overflow comes from a token that matched");
      accepted = overflow = true;
    }
    if (token.empty()) {
      Require(accepted && !overflow && std::bit_cast<uint64_t>(stored) == 0,
              "at end of input a real number reads as +0");
      return;
    }
    CheckReal(token, parsed);
    Require(accepted == parsed.Accepted, "the token read is accepted iff it matches");
    if (!parsed.Accepted) return;
    // Rounded to a double, a value beyond the double range is an overflow.
    const double expected = parsed.Overflow ? 0.0 : static_cast<double>(parsed.Value);
    Require(overflow == (parsed.Overflow || std::isinf(expected)),
            "a real read overflows iff its value lies beyond the double range");
    if (!overflow) {
      Require(std::bit_cast<uint64_t>(stored) == std::bit_cast<uint64_t>(expected),
              "a real read is the rounding of the token's value to a double");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareArithmetic();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data),
                          size < InputLimit ? size : InputLimit);
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());

  int32_t whole = 0;
  const bool wholeAccepted = ParseWholeNumber(raw, bytes.size(), whole);
  CheckWhole(bytes, wholeAccepted, whole);
  CheckReal(bytes, ParseReal(bytes));
  CheckConsoleReads(bytes);
  return 0;
}

// SPDX-License-Identifier: MIT
// Sweeps of the token reader: every short token over alphabets that reach
// each branch of the syntax, and the tokens around the limits, each checked
// against a reference written independently of the program on top of the C
// library's strtoll, strtoull and its correctly rounded strtold.
#include <gtest/gtest.h>
#include <regex.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/number_tokens.h"
#include "dialogue/render.h"
#include "extended/extended_real.h"
#include "extended/program_failure.h"
#include "tests/test_support.h"

namespace {

using test::Findings;
using test::Hex;
using test::Quote;

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// The long double an ExtendedReal holds, through its raw fields (the platform
// checks guarantee that long double is this very format).
long double Native(ExtendedReal v) {
  return test::ToHardware(v.Bits());
}

bool SameBits(long double a, ExtendedReal b) {
  return test::SameBits(a, b.Bits());
}

// A POSIX extended regular expression, matched against a whole token; the
// text of each parenthesised group, empty where a group took no part.
class Pattern {
 public:
  explicit Pattern(const char* expression) {
    if (regcomp(&compiled_, expression, REG_EXTENDED) != 0) {
      throw std::runtime_error(std::string("bad pattern ") + expression);
    }
  }
  ~Pattern() { regfree(&compiled_); }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool Match(const std::string& token, std::vector<std::string>& groups) const {
    regmatch_t found[8];
    if (regexec(&compiled_, token.c_str(), 8, found, 0) != 0) return false;
    groups.assign(8, "");
    for (size_t i = 0; i < 8; ++i) {
      if (found[i].rm_so >= 0) {
        groups[i] = token.substr(static_cast<size_t>(found[i].rm_so),
                                 static_cast<size_t>(found[i].rm_eo - found[i].rm_so));
      }
    }
    return true;
  }

 private:
  regex_t compiled_;
};

// Calls visit(token) for every token of 1 to maxLength bytes over the
// alphabet, shortest first; returns how many tokens it visited.
template <typename Visit>
size_t ForEachToken(std::string_view alphabet, size_t maxLength, Visit&& visit) {
  size_t visited = 0;
  for (size_t length = 1; length <= maxLength; ++length) {
    std::vector<size_t> position(length, 0);
    std::string token(length, alphabet[0]);
    for (;;) {
      visit(token);
      ++visited;
      size_t i = length;
      while (i > 0 && position[i - 1] + 1 == alphabet.size()) {
        --i;
        position[i] = 0;
        token[i] = alphabet[0];
      }
      if (i == 0) break;
      --i;
      token[i] = alphabet[++position[i]];
    }
  }
  return visited;
}

size_t TokenCount(size_t alphabetSize, size_t maxLength) {
  size_t total = 0, power = 1;
  for (size_t length = 1; length <= maxLength; ++length) total += power *= alphabetSize;
  return total;
}

// --- whole numbers ---

struct WholeReference {
  bool matches;
  int32_t value;
};

// The whole-number syntax as two regular expressions; the value from strtoll
// or strtoull, with the 32-bit range checked explicitly.
WholeReference ReferenceWhole(const std::string& token) {
  static const Pattern decimal("^[+-]?[0-9]+$");
  static const Pattern hexadecimal("^(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
  std::vector<std::string> parts;
  if (decimal.Match(token, parts)) {
    errno = 0;
    const long long v = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return {false, 0};
    return {true, static_cast<int32_t>(v)};
  }
  if (hexadecimal.Match(token, parts)) {
    const std::string digits = parts[2];
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
    if (errno == ERANGE || v > 0xFFFFFFFFull) return {false, 0};
    return {true, static_cast<int32_t>(static_cast<uint32_t>(v))};
  }
  return {false, 0};
}

void CheckWhole(const std::string& token, Findings& findings) {
  const WholeReference expected = ReferenceWhole(token);
  int32_t value = 0;
  bool matches = false;
  try {
    matches = ParseWholeNumber(Bytes(token), token.size(), value);
  } catch (const ProgramFailure& f) {
    findings.Add(Quote(token) + " raised a failure of kind " +
                 std::to_string(static_cast<int>(f.Kind)));
    return;
  }
  if (matches != expected.matches) {
    findings.Add(Quote(token) + (matches ? " matched" : " did not match") + ", expected " +
                 (expected.matches ? "a match" : "a mismatch"));
  } else if (matches && value != expected.value) {
    findings.Add(Quote(token) + " gave " + std::to_string(value) + ", expected " +
                 std::to_string(expected.value));
  }
}

// Digits 0, 1, 9 (decimal and hexadecimal), the letters A F a f (hexadecimal
// only) and G (neither), every prefix and sign, and a point.
constexpr std::string_view WholeAlphabet = "019AFafG$xX+-.";
constexpr size_t WholeSweepLength = 5;

TEST(WholeNumberSweep, EveryShortTokenAgreesWithTheReference) {
  Findings findings;
  const size_t visited = ForEachToken(WholeAlphabet, WholeSweepLength,
                                      [&](const std::string& t) { CheckWhole(t, findings); });
  EXPECT_EQ(visited, TokenCount(WholeAlphabet.size(), WholeSweepLength));
  EXPECT_EQ(findings.Count(), 0u) << "of " << visited << " tokens";
}

std::string LeadingZeros(size_t count, const std::string& digits) {
  return std::string(count, '0') + digits;
}

TEST(WholeNumberSweep, TokensAroundThe32BitLimits) {
  // Decimal magnitudes around 2^31 - 1 and 2^31, then well beyond 32 and 64 bits.
  const char* const decimals[] = {
      "2147483646",          "2147483647",          "2147483648",  "2147483649",
      "4294967295",          "4294967296",          "21474836470", "9223372036854775807",
      "9223372036854775808", "18446744073709551616"};
  // Hexadecimal digits around 2^31, 2^32 and beyond 64 bits.
  const char* const hexadecimals[] = {"7FFFFFFF",  "80000000",          "FFFFFFFE",
                                      "FFFFFFFF",  "100000000",         "100000001",
                                      "FFFFFFFFF", "10000000000000000", "FFFFFFFFFFFFFFFFF"};
  const char* const signs[] = {"", "+", "-"};
  const char* const prefixes[] = {"$", "x", "X", "0x", "0X", "+$", "-0x"};
  Findings findings;
  size_t checked = 0;
  for (const char* magnitude : decimals) {
    const std::string m = magnitude;
    for (const char* sign : signs) {
      // Leading zeros, up to a token of the reader's 32-byte limit.
      for (size_t zeros : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, 31 - m.size()}) {
        CheckWhole(sign + LeadingZeros(zeros, m), findings);
        ++checked;
      }
    }
  }
  for (const char* digits : hexadecimals) {
    std::string lower = digits;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& d : {std::string(digits), lower}) {
      for (const char* prefix : prefixes) {
        const std::string p = prefix;
        for (size_t zeros : {size_t{0}, size_t{1}, size_t{3}, 32 - p.size() - d.size()}) {
          CheckWhole(p + LeadingZeros(zeros, d), findings);
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(findings.Count(), 0u) << "of " << checked << " tokens";
}

// --- real numbers ---

struct RealReference {
  bool matches;
  long double value;  // the exact value rounded once to the extended format
  int roundings;      // how many roundings the stepwise scaling may take
};

// The real syntax as a regular expression (a sign must be followed by at least
// one more byte); the value from strtold, or a zero of the token's sign when
// there are no digits before the exponent (strtold takes no such token).
RealReference ReferenceReal(const std::string& token) {
  // Groups: 1 the sign, 2 the digits before the point, 4 those after it, 6
  // the explicit exponent.
  static const Pattern real("^([+-]?)([0-9]*)(\\.([0-9]*))?([eE]([+-]?[0-9]+))?$");
  std::vector<std::string> parts;
  if (token.empty() || !real.Match(token, parts)) return {false, 0.0L, 0};
  if (token.size() == 1 && parts[1].size() == 1) return {false, 0.0L, 0};
  const bool negative = parts[1] == "-";
  if (parts[2].size() + parts[4].size() == 0) return {true, negative ? -0.0L : 0.0L, 0};
  char* end = nullptr;
  const long double value = std::strtold(token.c_str(), &end);
  if (end != token.c_str() + token.size()) return {false, 0.0L, 0};
  // The decimal exponent n = explicit exponent - digits after the point, and
  // the scaling's steps for |n| = u + 32 v + 512 w: one rounded operation per
  // step taken, and a rounded table factor for 10^u with u > 27 (10^27 is
  // the largest power of ten whose 5^27 fits the 64-bit significand), for
  // 10^(32 v) and for 10^(512 w).
  const long long explicitExponent =
      parts[6].empty() ? 0 : std::strtoll(parts[6].c_str(), nullptr, 10);
  const long long n = std::llabs(explicitExponent - static_cast<long long>(parts[4].size()));
  const long long u = n % 32, v = n / 32 % 16, w = n / 512;
  const int operations = (u != 0) + (v != 0) + (w != 0);
  const int roundedFactors = (u > 27) + (v != 0) + (w != 0);
  return {true, value, operations + roundedFactors};
}

// The double the value is stored as, or "overflow" when storing it is a fault.
std::string Stored(ExtendedReal value) {
  try {
    return Hex(RoundToDouble(value));
  } catch (const ProgramFailure& f) {
    return f.Kind == FailureKind::Overflow ? "overflow" : "another failure";
  }
}

std::string RealProblem(const std::string& token) {
  const RealReference expected = ReferenceReal(token);
  // strtold gives an infinity beyond the extended range: there the program
  // must raise an overflow fault, and nowhere else raise anything.
  const bool overflowExpected = expected.matches && std::isinf(expected.value);
  ExtendedReal value;
  bool matches = false;
  try {
    matches = ParseRealNumber(Bytes(token), token.size(), value);
  } catch (const ProgramFailure& f) {
    if (overflowExpected && f.Kind == FailureKind::Overflow) return "";
    return Quote(token) + " raised a failure of kind " + std::to_string(static_cast<int>(f.Kind));
  }
  if (matches != expected.matches) {
    return Quote(token) + (matches ? " matched" : " did not match") + ", expected " +
           (expected.matches ? "a match" : "a mismatch");
  }
  if (!matches) return "";
  const long double got = Native(value);
  if (overflowExpected) return Quote(token) + " gave " + Hex(got) + ", expected an overflow";
  if (expected.roundings <= 1 || expected.value == 0) {
    // Every digit is exact in the accumulation and the scaling is at most one
    // operation with an exact power of ten: a single rounding, the same one
    // strtold makes. A zero (no digit other than 0, or below the extended
    // range) is exact whatever the steps. The bits must agree, and so must
    // the stored double.
    if (!SameBits(expected.value, value)) {
      return Quote(token) + " gave " + Hex(got) + ", expected " + Hex(expected.value);
    }
    const double nearest = static_cast<double>(expected.value);
    const std::string stored = Stored(value);
    const std::string wanted = std::isinf(nearest) ? "overflow" : Hex(nearest);
    if (stored != wanted) return Quote(token) + " stored " + stored + ", expected " + wanted;
    return "";
  }
  // Several roundings (10^28 and up, or 10^-28 and below): each of the r
  // roundings of the program multiplies the exact value by (1 + d) with
  // |d| <= 2^-64 (half a unit of a 64-bit significand), and strtold's single
  // rounding does the same once, so the two differ by at most
  // (r + 1) 2^-64 |exact|. The factor 1 + 2^-60 covers the products of the
  // d's and |exact| <= |reference| (1 + 2^-64). Below the normal range the
  // last rounding of each is instead to a multiple of the smallest subnormal,
  // half of it each, so one smallest subnormal is added there. The
  // difference itself is exact: the two values lie within a factor of 2 of
  // each other. These tokens do differ from the single rounding (1e95 by one
  // unit in the last place), as the stepwise scaling with rounded table
  // factors gives.
  const long double magnitude = std::fabs(expected.value);
  const long double bound =
      std::ldexp(magnitude, -64) * (expected.roundings + 1) * (1.0L + 0x1p-60L) +
      (magnitude < LDBL_MIN ? LDBL_TRUE_MIN : 0.0L);
  if (!(std::fabs(got - expected.value) <= bound)) {
    return Quote(token) + " gave " + Hex(got) + ", expected " + Hex(expected.value) + " within " +
           std::to_string(expected.roundings + 1) + " * 2^-64 relative";
  }
  return "";
}

// Digits, the point, both exponent letters, both signs, and two bytes that
// never belong to a real token.
constexpr std::string_view RealAlphabet = "0159.eE+-x,";
constexpr size_t RealSweepLength = 6;

TEST(RealNumberSweep, EveryShortTokenAgreesWithTheReference) {
  Findings findings;
  const size_t visited = ForEachToken(RealAlphabet, RealSweepLength, [&](const std::string& t) {
    const std::string problem = RealProblem(t);
    if (!problem.empty()) findings.Add(problem);
  });
  EXPECT_EQ(visited, TokenCount(RealAlphabet.size(), RealSweepLength));
  EXPECT_EQ(findings.Count(), 0u) << "of " << visited << " tokens";
}

TEST(RealNumberSweep, TokensBeyondTheRangeFailOnlyWhenWellFormed) {
  // Values beyond the extended range (or beyond the scaling's reach) and the
  // same tokens with one byte inserted anywhere: a malformed variant must be a
  // plain mismatch with no arithmetic at all; a well-formed one agrees with
  // strtold: an overflow fault where it gives an infinity, otherwise its value
  // (a zero of the token's sign, or a subnormal such as 9e-4933).
  const char* const bases[] = {"1e5000", "9e4933", "-1.5e99999999999", ".5e6000", "1e-6000"};
  const char inserted[] = {'x', ',', '.', 'e', '+', '-', '5'};
  Findings findings;
  size_t checked = 0;
  for (const char* base : bases) {
    const std::string b = base;
    for (size_t at = 0; at <= b.size(); ++at) {
      for (char c : inserted) {
        const std::string token = b.substr(0, at) + c + b.substr(at);
        const std::string problem = RealProblem(token);
        if (!problem.empty()) findings.Add(problem);
        ++checked;
      }
    }
  }
  EXPECT_EQ(findings.Count(), 0u) << "of " << checked << " tokens";
}

}  // namespace

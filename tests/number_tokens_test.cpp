// SPDX-License-Identifier: MIT
#include "dialogue/number_tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/buffer_streams.h"
#include "tests/test_support.h"

namespace {

using test::ConsoleTokens;
using test::Hex;

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

struct WholeCase {
  const char* token;
  bool matches;
  int32_t value;
};

TEST(ParseWholeNumber, DecimalAndHexadecimalForms) {
  const WholeCase cases[] = {
      {"3", true, 3},
      {"+7", true, 7},
      {"-12", true, -12},
      {"0007", true, 7},                   // leading zeros
      {"2147483647", true, 2147483647},    // top of the range
      {"-2147483648", true, INT32_MIN},    // bottom of the range
      {"2147483648", false, 0},            // one above
      {"-2147483649", false, 0},           // one below
      {"99999999999999999999", false, 0},  // far above
      {"$A", true, 10},
      {"$10", true, 16},
      {"x1f", true, 31},
      {"X1F", true, 31},
      {"0x7FFFFFFF", true, INT32_MAX},
      {"0XfF", true, 255},
      {"$FFFFFFFF", true, -1},  // a signed 32-bit pattern
      {"$80000000", true, INT32_MIN},
      {"$0000000000FF", true, 255},  // leading zeros do not count against 32 bits
      {"$100000000", false, 0},      // 33 bits
      {"-$A", false, 0},             // no sign before a prefix
      {"+0x10", false, 0},
      {"$", false, 0},  // a prefix alone
      {"0x", false, 0},
      {"x", false, 0},
      {"$G", false, 0},
      {"+", false, 0},  // a sign alone
      {"-", false, 0},
      {"12a", false, 0},  // trailing characters
      {"1.0", false, 0},
      {"", false, 0},
  };
  for (const WholeCase& c : cases) {
    const std::string token = c.token;
    int32_t value = 12345;
    EXPECT_EQ(ParseWholeNumber(Bytes(token), token.size(), value), c.matches) << token;
    if (c.matches) {
      EXPECT_EQ(value, c.value) << token;
    }
  }
}

struct RealCase {
  const char* token;
  const char* stored;  // the double it is stored as, in %a form; nullptr for a mismatch
};

TEST(ParseRealNumber, SyntaxAndStoredDouble) {
  const RealCase cases[] = {
      {"0", "0x0p+0"},
      {"-0", "-0x0p+0"},  // the sign is applied last
      {"1", "0x1p+0"},
      {"+2.5", "0x1.4p+1"},
      {"5.", "0x1.4p+2"},
      {".5", "0x1p-1"},
      {".", "0x0p+0"},  // no digits at all
      {"-.", "-0x0p+0"},
      {"e5", "0x0p+0"},
      {"1e3", "0x1.f4p+9"},
      {"1E+3", "0x1.f4p+9"},
      {"2.5e-1", "0x1p-2"},
      {"0.1", "0x1.999999999999ap-4"},
      {"4.1", "0x1.0666666666666p+2"},
      {"0.001953125", "0x1p-9"},
      // 2877 / 10^6 rounded to 64 bits first, then to 53: not the nearest double.
      {"0.002877", "0x1.791819d2391d6p-9"},
      {"1e-400", "0x0p+0"},                     // below the double range: zero
      {"4.9e-324", "0x0.0000000000001p-1022"},  // the smallest subnormal
      {"1e", nullptr},
      {"1e+", nullptr},
      {"+", nullptr},
      {"-", nullptr},
      {"1,5", nullptr},
      {"1.5.3", nullptr},
      {"1e5x", nullptr},
      {"0x10", nullptr},
      {"1e400x", nullptr},  // malformed: judged before any arithmetic, so no overflow
      {"--1", nullptr},
      {"1-", nullptr},
      {"", nullptr},
  };
  for (const RealCase& c : cases) {
    const std::string token = c.token;
    ExtendedReal value;
    const bool matches = ParseRealNumber(Bytes(token), token.size(), value);
    EXPECT_EQ(matches, c.stored != nullptr) << token;
    if (matches && c.stored) {
      EXPECT_EQ(Hex(RoundToDouble(value)), c.stored) << token;
    }
  }
}

TEST(ParseRealNumber, ValueKeepsTheExtendedRounding) {
  // 0.002877: 2877 / 10^6 in the 80-bit format, which the double rounding then
  // moves away from the double nearest to 0.002877 (0x1.7918f2de55d49p-9).
  const std::string token = "0.002877";
  ExtendedReal value;
  ASSERT_TRUE(ParseRealNumber(Bytes(token), token.size(), value));
  EXPECT_EQ(value.Bits().SignExponent, 0x3FF6);
  EXPECT_EQ(value.Bits().Significand, 0xBC8C0CE91C8EAC00u);
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", RoundToDouble(value));
  EXPECT_STREQ(text, "0.0028770000000000002");
}

// The digits' sum against its definition, every step value * 10 + digit
// rounded in the format: the first 18 digits are summed as a whole number,
// the rest in the format, and the tokens straddle that boundary and the
// lengths where the steps start to round (2^64 has 20 digits).
TEST(ParseRealNumber, DigitSumsEqualTheStepwiseSumAtEveryLength) {
  const std::string tokens[] = {
      "7",
      "12345678901234567",     // 17 digits
      "123456789012345678",    // 18
      "999999999999999999",    // 18, the largest
      "1234567890123456789",   // 19
      "18446744073709551615",  // 20: 2^64 - 1, no longer exact
      "18446744073709551617",  // 20: 2^64 + 1
      "98765432109876543210987",
      std::string(64, '9'),
      "0000000000000000001234567890123456789",  // leading zeros count as digits
  };
  for (const std::string& token : tokens) {
    ExtendedReal expected;
    for (char c : token) {
      expected = expected * ExtendedReal::FromInteger(10) + ExtendedReal::FromInteger(c - '0');
    }
    ExtendedReal value;
    ASSERT_TRUE(ParseRealNumber(Bytes(token), token.size(), value)) << token;
    EXPECT_EQ(value.Bits().SignExponent, expected.Bits().SignExponent) << token;
    EXPECT_EQ(value.Bits().Significand, expected.Bits().Significand) << token;
  }
}

// The one-pass way for a sign, 1 to 18 digits and at most one point against
// the general way, which the same token with "e0" appended takes: the same
// bits, ties and negative zero included, on each side of every limit of the
// short way (18 digits, 20 bytes) and on random tokens up to those limits.
TEST(ParseRealNumber, ShortDecimalsEqualTheGeneralWay) {
  std::vector<std::string> tokens = {
      "0",
      "-0",
      "-0.0",
      "+0.",
      ".0",
      "-.5",
      "5.",
      "+7",
      "0.002877",
      "-15.450782",
      "123456789012345678",
      "12345678901234567.8",
      ".123456789012345678",
      "-9.99999999999999999",
      "1234567890123456789",  // 19 digits: the general way
      "+.1234567890123456789",
      "00000000000000000001",
      "99999999999999999.99",
  };
  uint64_t state = 0x9E3779B97F4A7C15;
  const auto next = [&state](uint64_t bound) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state % bound;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string token;
    if (next(3) == 0) token += next(2) ? '-' : '+';
    const uint64_t digits = 1 + next(19);
    const uint64_t point = next(digits + 2);  // past the digits: no point
    for (uint64_t d = 0; d < digits; ++d) {
      if (d == point) token += '.';
      token += static_cast<char>('0' + (next(4) == 0 ? 9 : next(10)));
    }
    if (point == digits) token += '.';
    tokens.push_back(token);
  }
  for (const std::string& token : tokens) {
    const std::string general = token + "e0";
    ExtendedReal value, expected;
    ASSERT_TRUE(ParseRealNumber(Bytes(token), token.size(), value)) << token;
    ASSERT_TRUE(ParseRealNumber(Bytes(general), general.size(), expected)) << general;
    ASSERT_EQ(value.Bits().SignExponent, expected.Bits().SignExponent) << token;
    ASSERT_EQ(value.Bits().Significand, expected.Bits().Significand) << token;
  }
}

struct OutOfReachCase {
  const char* token;
  const char* stored;  // nullptr: an overflow fault
};

TEST(ParseRealNumber, ExponentsBeyondTheScalingReach) {
  const OutOfReachCase cases[] = {
      {"1e5119", nullptr},          // within reach, beyond the extended range
      {"1e5120", nullptr},          // beyond reach, non-zero, positive: overflow
      {"-1e99999999999", nullptr},  // explicit exponent beyond 32 bits
      {"0e5120", "0x0p+0"},         // every digit zero: a zero of the token's sign
      {"-0.000e99999999999", "-0x0p+0"},
      {"1e-5120", "0x0p+0"},  // negative: zero
      {"-5e-99999999999", "-0x0p+0"},
      {"1e-5119", "0x0p+0"},  // within reach, underflows to zero
      {"1.2e4932", nullptr},  // just above the extended maximum, about 1.19e4932
      {"1.1e4932", "inf"},    // just below it
      {"1e309", "inf"},       // fits the extended range: "inf" marks an overflow on storing
  };
  for (const OutOfReachCase& c : cases) {
    const std::string token = c.token;
    ExtendedReal value;
    if (c.stored == nullptr) {
      try {
        ParseRealNumber(Bytes(token), token.size(), value);
        ADD_FAILURE() << token << " should overflow";
      } catch (const ProgramFailure& f) {
        EXPECT_EQ(f.Kind, FailureKind::Overflow) << token;
      }
    } else if (std::string(c.stored) == "inf") {
      ASSERT_TRUE(ParseRealNumber(Bytes(token), token.size(), value)) << token;
      EXPECT_TRUE(value.IsFinite()) << token;
      EXPECT_THROW(RoundToDouble(value), ProgramFailure) << token;
    } else {
      ASSERT_TRUE(ParseRealNumber(Bytes(token), token.size(), value)) << token;
      EXPECT_EQ(Hex(RoundToDouble(value)), c.stored) << token;
    }
  }
}

// --- tokens taken from the console ---

TEST_F(ConsoleTokens, WholeNumberTokenIsJudgedOnItsFirst32Bytes) {
  Feed(std::string(39, '0') + "5 9\r\n7\r\n");
  EXPECT_EQ(ReadWholeNumber(*console_), 0);
  EXPECT_EQ(console_->IoStatus, 0);
  EXPECT_EQ(NextToken(64), "00000005");  // the excess begins the next token
  console_->SkipLine();
  EXPECT_EQ(ReadWholeNumber(*console_), 7);
}

TEST_F(ConsoleTokens, RealTokenExcessBecomesTheNextToken) {
  const std::string first = "1." + std::string(62, '0');  // 64 bytes
  Feed(first + "25 8\r\n");
  EXPECT_EQ(Hex(ReadRealDouble(*console_)), "0x1p+0");
  EXPECT_EQ(Hex(ReadRealDouble(*console_)), "0x1.9p+4");  // "25"
  EXPECT_EQ(console_->IoStatus, 0);
}

TEST_F(ConsoleTokens, EndOfInputReadsAsZeroWithoutError) {
  Feed("  \r\n");
  EXPECT_EQ(ReadWholeNumber(*console_), 0);
  EXPECT_EQ(Hex(ReadRealDouble(*console_)), "0x0p+0");
  EXPECT_EQ(console_->IoStatus, 0);
}

TEST_F(ConsoleTokens, MalformedTokenSetsCode106AndReadsOn) {
  Feed("-$A 12\r\n");
  ReadWholeNumber(*console_);
  EXPECT_EQ(console_->IoStatus, InvalidNumericInput);
  EXPECT_EQ(ReadWholeNumber(*console_), 12);
}

// Keeps the real tokens the console says it takes.
class TokenList final : public Console::RealTokenWatcher {
 public:
  void Taken(const uint8_t* bytes, size_t length) override {
    tokens.emplace_back(reinterpret_cast<const char*>(bytes), length);
  }
  std::vector<std::string> tokens;
};

TEST_F(ConsoleTokens, RealTokensAreToldToTheirWatcherEitherWay) {
  // A short decimal found in place, an exponent, a token across two reads,
  // one cut at 64 bytes (whose excess is the next token) and a malformed
  // one; end of input tells nothing.
  const std::string cut = "1." + std::string(62, '0');
  for (size_t chunk : {size_t{3}, Console::BlockSize}) {
    Feed("-1.5 2e3 123456 " + cut + "25 1,5 ", chunk);
    TokenList list;
    console_->RealTokens = &list;
    for (int i = 0; i < 8; ++i) ReadRealDouble(*console_);
    const std::vector<std::string> expected = {"-1.5", "2e3", "123456", cut, "25", "1,5"};
    EXPECT_EQ(list.tokens, expected) << chunk;
  }
  Feed("0.25\r\n7 1e-3 ");
  TokenList list;
  console_->RealTokens = &list;
  for (int i = 0; i < 3; ++i) ReadRealDouble(*console_);
  EXPECT_EQ(list.tokens, (std::vector<std::string>{"0.25", "7", "1e-3"}));
}

// Tokens are found where they lie in the block when they end there, and
// gathered across refills otherwise. Short decimals and tokens near them (19
// digits, an exponent, a second point, a byte above 127 or 0x1A right after
// the digits), at every offset of blocks of every size, each read in turn as
// the driver reads it (ReadRealDouble) or found and judged (NextToken, then
// ParseRealNumber): the token, the bits, the code and where the console
// stands after it are those of ParseRealNumber on the token that a reader
// byte by byte takes, and the double is RoundToDouble of its value.
TEST_F(ConsoleTokens, RealsReadInPlaceEqualTheTokenJudgedWhole) {
  uint64_t state = 0x2545F4914F6CDD1D;
  const auto next = [&state](uint64_t bound) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state % bound;
  };
  const char* const tails[] = {"", "", "", "", "e0", ".5", "x", "\x80", "-", "E-3", "!", ":", "/"};
  const char enders[] = {' ', '\t', '\r', '\n', '\0', '\x01', ' ', '\x1a'};
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    std::vector<std::pair<std::string, size_t>> tokens;  // each token and where it ends
    while (input.size() < 200 && input.find('\x1a') == std::string::npos) {
      std::string token;
      if (next(3) == 0) token += "+-"[next(2)];
      const uint64_t digits = next(4) == 0 ? next(22) : 1 + next(10);
      const uint64_t point = next(digits + 2);
      const bool zero = next(6) == 0;  // all digits 0: a signed zero
      for (uint64_t d = 0; d < digits; ++d) {
        if (d == point) token += '.';
        token += static_cast<char>('0' + (zero ? 0 : next(10)));
      }
      if (point == digits && next(2)) token += '.';
      token += tails[next(sizeof tails / sizeof *tails)];
      if (token.empty() || token.size() > RealTokenLimit) continue;
      input += token;
      tokens.emplace_back(token, input.size());
      for (size_t k = 1 + next(2); k > 0; --k) input += enders[next(sizeof enders)];
    }
    // Reads of every size in turn, as a pipe or a terminal gives them, so
    // that the block holds bytes of earlier reads past those at hand.
    ChunkedSource source(input, [&next](size_t most) { return 1 + next(2) * next(most); });
    Console console(source, sink_);
    bool asDouble = false;
    for (const auto& [token, end] : tokens) {
      ExtendedReal expected;
      const bool matches = ParseRealNumber(Bytes(token), token.size(), expected);
      asDouble = !asDouble;
      double stored = 0;
      ExtendedReal got;
      if (asDouble) {
        stored = ReadRealDouble(console);
      } else {
        ASSERT_TRUE(console.SkipBlanks()) << token;
        const TokenView found = console.NextToken(RealTokenLimit);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(found.Bytes), found.Length), token);
        if (!ParseRealNumber(found.Bytes, found.Length, got))
          console.IoStatus = InvalidNumericInput;
      }
      ASSERT_EQ(console.IoStatus, matches ? 0 : InvalidNumericInput) << token;
      console.IoStatus = 0;
      ASSERT_EQ(console.InputOffset(), end) << token;
      if (!matches) continue;
      if (asDouble) {
        ASSERT_EQ(Hex(stored), Hex(RoundToDouble(expected))) << token;
      } else {
        ASSERT_EQ(got.Bits().SignExponent, expected.Bits().SignExponent) << token;
        ASSERT_EQ(got.Bits().Significand, expected.Bits().Significand) << token;
      }
    }
  }
}

// The bytes just outside '0'-'9' (':' above, '/' below) and just outside
// the hexadecimal letters ('@', 'G', '`', 'g') are no digits: next to a
// digit, in every part of a token, they make it malformed, in every way a
// token is read: judged whole from its bytes, and read from the console as
// the driver reads it and as found and judged, with the whole token in the
// block at hand (found in place) and read byte by byte (gathered).
TEST_F(ConsoleTokens, ByteJustOutsideTheDigitsIsMalformedEveryWayItIsRead) {
  const char* const reals[] = {
      ":",
      "/",
      "1:5",
      "1/5",
      ":5",
      "/5",
      "5:",
      "5/",
      "-:1",
      "+/1",
      "1.:",
      "1./",
      "1.5:",
      "1.5/",
      ".:5",
      "./5",
      "1.:5",
      "1./5",
      "1e:",
      "1e/",
      "1e:5",
      "1e/5",
      "1e5:",
      "1e5/",
      "1e-:",
      "1e+/",
      "1e-:5",
      "1e+5/",
      "12345678901234567:",
      "0.12345678/",
      "9:9",
      "0/0",
  };
  for (const char* token : reals) {
    ExtendedReal value;
    EXPECT_FALSE(ParseRealNumber(Bytes(token), std::strlen(token), value)) << token;
    for (const size_t chunk : {Console::BlockSize, size_t{1}}) {
      for (const bool asDouble : {false, true}) {
        Feed(std::string(token) + " 7\r\n", chunk);
        if (asDouble) {
          ReadRealDouble(*console_);
        } else {
          console_->SkipBlanks();
          const TokenView found = console_->NextToken(RealTokenLimit);
          ExtendedReal value;
          if (!ParseRealNumber(found.Bytes, found.Length, value))
            console_->IoStatus = InvalidNumericInput;
        }
        EXPECT_EQ(console_->IoStatus, InvalidNumericInput)
            << token << " read in blocks of " << chunk << (asDouble ? " as a double" : "");
        console_->IoStatus = 0;
        EXPECT_EQ(Hex(ReadRealDouble(*console_)), "0x1.cp+2") << token;
      }
    }
  }
  const char* const wholes[] = {":",   "/",  "1:",  "1/",  ":1",   "/1",   "1:2",
                                "1/2", "-:", "+/1", "$:",  "$/",   "$9:",  "$@",
                                "$G",  "$`", "$g",  "x1G", "0xF@", "0xfg", "0x`"};
  for (const char* token : wholes) {
    int32_t value = 0;
    EXPECT_FALSE(ParseWholeNumber(Bytes(token), std::strlen(token), value)) << token;
    for (const size_t chunk : {Console::BlockSize, size_t{1}}) {
      Feed(std::string(token) + " 7\r\n", chunk);
      ReadWholeNumber(*console_);
      EXPECT_EQ(console_->IoStatus, InvalidNumericInput) << token << " in blocks of " << chunk;
      console_->IoStatus = 0;
      EXPECT_EQ(ReadWholeNumber(*console_), 7) << token;
    }
  }
}

}  // namespace

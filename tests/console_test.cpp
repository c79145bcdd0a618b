// SPDX-License-Identifier: MIT
// The console's input: blanks, tokens found in place or gathered across
// reads, the sticky end of input, line ends.
#include "dialogue/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/number_tokens.h"
#include "tests/test_support.h"

namespace {

using test::ConsoleTokens;

TEST_F(ConsoleTokens, BlanksIncludingLineEndsAndControlBytesAreSkipped) {
  Feed(" \t\r\n\x01\x1f\r\n  42 ");
  EXPECT_EQ(ReadWholeNumber(*console_), 42);
}

TEST_F(ConsoleTokens, ByteOneAIsAStickyEndOfInput) {
  Feed(
      "5\x1a"
      "7\r\n8\r\n");
  EXPECT_EQ(ReadWholeNumber(*console_), 5);
  console_->SkipLine();  // stops at 0x1A without consuming it
  EXPECT_EQ(ReadWholeNumber(*console_), 0);
  EXPECT_EQ(ReadWholeNumber(*console_), 0);
  EXPECT_EQ(console_->Peek(), Console::EndOfInput);
}

TEST_F(ConsoleTokens, TokenSplitAcrossReadsIsWhole) {
  Feed("12345 6", 2);
  EXPECT_EQ(ReadWholeNumber(*console_), 12345);
  EXPECT_EQ(ReadWholeNumber(*console_), 6);
}

// Tokens of every length up to past the limit, at every offset of the
// blocks, with each kind of byte that ends a token (0x1A among them, which
// stays unread and ends the input) and bytes above 127 inside: read eight
// bytes at a time where they are at hand, the tokens are those a byte at a
// time gives.
TEST_F(ConsoleTokens, TokensAreTheSameReadWordByWord) {
  uint64_t state = 0xD1B54A32D192ED03;
  const auto next = [&state](uint64_t bound) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state % bound;
  };
  const char enders[] = {' ', '\t', '\r', '\n', '\0', '\x1f', ' ', '\x01'};
  for (int round = 0; round < 400; ++round) {
    std::string input;
    while (input.size() < 300) {
      const size_t length = 1 + next(round % 2 ? 80 : 20);
      for (size_t k = 0; k < length; ++k) {
        input +=
            next(8) == 0 ? static_cast<char>(0x80 + next(128)) : static_cast<char>('!' + next(94));
      }
      for (size_t k = 1 + next(3); k > 0; --k) input += enders[next(sizeof enders)];
    }
    if (next(4) == 0) input.insert(next(input.size()), 1, '\x1a');
    // The reference: blanks skipped, then up to `limit` bytes above 32; 0x1A ends it all.
    std::vector<std::string> expected;
    const size_t limit = next(2) ? RealTokenLimit : 8 + next(9);
    for (size_t at = 0; at < input.size() && input[at] != '\x1a';) {
      if (static_cast<uint8_t>(input[at]) <= 32) {
        ++at;
        continue;
      }
      std::string token;
      while (at < input.size() && static_cast<uint8_t>(input[at]) > 32 && token.size() < limit)
        token += input[at++];
      expected.push_back(token);
    }
    Feed(input, 1 + next(20) + (next(2) ? Console::BlockSize : 0));
    for (const std::string& token : expected) ASSERT_EQ(NextToken(limit), token) << round;
    EXPECT_EQ(NextToken(limit), "") << round;
  }
}

struct LineCase {
  const char* name;
  const char* input;
  const char* left;  // what SkipLine after the first token leaves
};

TEST_F(ConsoleTokens, SkipLineEndsAtCarriageReturnOrLineFeed) {
  const LineCase cases[] = {
      {"crlf", "1 x y\r\nZ", "Z"},           {"lf", "1 x y\nZ", "Z"},     {"cr", "1 x y\rZ", "Z"},
      {"cr then two lf", "1\r\n\nZ", "\nZ"},  // only one line feed goes with the carriage return
      {"lf then cr", "1\n\rZ", "\rZ"},       {"end of input", "1 x", ""},
  };
  for (const LineCase& c : cases) {
    Feed(c.input);
    EXPECT_EQ(ReadWholeNumber(*console_), 1) << c.name;
    console_->SkipLine();
    std::string left;
    for (int b = console_->Peek(); b != Console::EndOfInput; b = console_->Peek()) {
      left.push_back(static_cast<char>(b));
      console_->Consume();
    }
    EXPECT_EQ(left, c.left) << c.name;
  }
}

}  // namespace

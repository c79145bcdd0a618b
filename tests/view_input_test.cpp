// SPDX-License-Identifier: MIT
// The view's input: the place of a malformed token, whatever the reads.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/view_test_support.h"

namespace {

TEST(ViewInput, TellsTheLineAndColumnOfAMalformedTokenAfterAnyReads) {
  // Lines of blanks, then a token that is read in pieces of every size: the
  // place is kept although the input before it is not.
  std::string input;
  for (int line = 0; line < 40; ++line) input += std::string(20, ' ') + (line % 2 ? "\r\n" : "\n");
  input += "   " + std::string(60, '9') + "x\n";  // 61 bytes of token, malformed
  for (size_t chunk : {1, 7, 64, 128}) {
    ViewInput in(input, chunk);
    const Summary s = Summarise(in);
    ASSERT_TRUE(s.Failure) << chunk;
    EXPECT_EQ(s.Failure->Line, 41) << chunk;
    EXPECT_EQ(s.Failure->Column, 4) << chunk;
    EXPECT_EQ(PrintableToken(s.Failure->Token), std::string(32, '9'))
        << chunk;  // a count: 32 bytes at most
  }
}

}  // namespace

// SPDX-License-Identifier: MIT
// The view's input: the place of a malformed token, whatever the reads.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "tests/view_test_support.h"

namespace {

// Lines of blanks before the token, so that the input before it is not kept.
std::string BlankLines(int count) {
  std::string lines;
  for (int line = 0; line < count; ++line)
    lines += std::string(20, ' ') + (line % 2 ? "\r\n" : "\n");
  return lines;
}

struct PlaceCase {
  const char* name;
  std::string input;
  int line, column;
  std::string token;  // as PrintableToken shows it
};

TEST(ViewInput, TellsTheLineAndColumnOfAMalformedTokenAfterAnyReads) {
  // The place is kept although the input before the token is not, and
  // although the rest of its statement (the ordinate and the rest of the
  // line) is read long after it.
  const PlaceCase cases[] = {
      {"a count read in pieces of every size",
       BlankLines(40) + "   " + std::string(60, '9') + "x\n", 41, 4,
       std::string(32, '9')},  // a count: 32 bytes at most
      {"a count, then a long line", " x" + std::string(1000, ' ') + "\n", 1, 2, "x"},
      {"an abscissa, then a long ordinate and a long line",
       "2\r\nx " + std::string(1000, 'y') + "\r\n", 2, 1, "x"},
      {"an ordinate, then a long line", "2\r\n1 x" + std::string(1000, ' ') + "\r\n", 2, 3, "x"},
      {"an abscissa after a control byte, then blanks and a long line",
       "5 5\n" + std::string(1, '\0') + "!" + std::string(60, '\0') + "14" + std::string(500, ']') +
           "\n",
       2, 2, "!"},
      {"an ordinate read in pieces, then a long line",
       "1\n" + BlankLines(30) + "1 " + std::string(63, '7') + "z" + std::string(700, ' ') + "\n",
       32, 3, std::string(63, '7') + "z"},
  };
  for (const PlaceCase& c : cases)
    for (size_t chunk : {1, 7, 23, 64, 128}) {
      ViewInput in(c.input, chunk);
      const Summary s = Summarise(in);
      ASSERT_TRUE(s.Failure) << c.name << ", reads of " << chunk;
      EXPECT_EQ(s.Failure->Line, c.line) << c.name << ", reads of " << chunk;
      EXPECT_EQ(s.Failure->Column, c.column) << c.name << ", reads of " << chunk;
      EXPECT_EQ(PrintableToken(s.Failure->Token), c.token) << c.name << ", reads of " << chunk;
    }
}

}  // namespace

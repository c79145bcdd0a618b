// Runs the built mnk on given input bytes and compares the exact output bytes
// and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_run.h"

namespace {

const std::string Prompts =
    "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n";
const std::string TypicalReport = "a 0=     1.00000000\r\na 1=     2.00000000\r\n";

ProgramRun RunMnk(const std::string& input) {
  return RunProgram(MNK_BINARY, input);
}

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

TEST(EndToEnd, Dialogues) {
  const DialogueCase cases[] = {
      {"typical run, CR LF", "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n\r\n", Prompts + TypicalReport, 0},
      {"typical run, LF", "3\n0 1\n1 3\n2 5\n1\n\n", Prompts + TypicalReport, 0},
      {"typical run, CR", "3\r0 1\r1 3\r2 5\r1\r\r", Prompts + TypicalReport, 0},
      {"pair split over two lines", "3\r\n0\r\n1\r\n1 3\r\n2 5\r\n1\r\n\r\n",
       Prompts + TypicalReport, 0},
      {"rest of the count line discarded", "3 4 5\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n",
       Prompts + TypicalReport, 0},
      {"rest of a pair line discarded", "3\r\n0 1 9 9\r\n1 3 x\r\n2 5 ;\r\n1\r\n",
       Prompts + TypicalReport, 0},
      {"hexadecimal count", "$3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n", Prompts + TypicalReport, 0},
      {"end of input instead of the final line", "3\n0 1\n1 3\n2 5\n1", Prompts + TypicalReport, 0},
      {"degree -1: no report lines", "2\r\n0 1\r\n1 3\r\n-1\r\n\r\n", Prompts, 0},
      {"degree 2: three lines in order", "5\n1 2\n2 3\n3 5\n4 4\n5 6\n2\n\n",
       Prompts + "a 0=     0.80000000\r\na 1=     1.32857143\r\na 2=    -0.07142857\r\n", 0},
      {"0x1A ends the input", "1\r\n5 7\r\n0\x1a\r\n9\r\n", Prompts + "a 0=     7.00000000\r\n", 0},
      {"count 0: no points, degree -1", "0\r\n-1\r\n", Prompts, 0},
  };
  for (const DialogueCase& c : cases) {
    const ProgramRun run = RunMnk(c.input);
    EXPECT_EQ(run.out, c.output) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

struct FailureCase {
  const char* name;
  std::string input;
  std::string before;  // what is written before the failure
};

TEST(EndToEnd, FailuresEndWithStatus1) {
  const FailureCase cases[] = {
      {"empty input: 0 / 0 in the solver", "", Prompts},
      {"more than 50 points, refused before the second prompt", "51\r\n",
       "Vvedite kol-vo tochek grafika\r\n"},
      {"degree above 5", "1\r\n1 1\r\n6\r\n", Prompts},
      {"malformed count", "abc\r\n", "Vvedite kol-vo tochek grafika\r\n"},
  };
  for (const FailureCase& c : cases) {
    const ProgramRun run = RunMnk(c.input);
    EXPECT_EQ(run.out.substr(0, c.before.size()), c.before) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
  }
}

class Vectors : public ::testing::TestWithParam<int> {};

TEST_P(Vectors, OutputAndStatusMatch) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "/%03d", GetParam());
  const std::string base = std::string(MNK_VECTOR_DIR) + stem;
  const std::string expected = ReadFile(base + ".out");
  const int status = std::stoi(ReadFile(base + ".status"));
  const ProgramRun run = RunMnk(ReadFile(base + ".in"));
  EXPECT_EQ(run.status, status);
  if (status == 0) {
    EXPECT_EQ(run.out, expected);
  } else {
    const size_t report = expected.find("Exception ");
    ASSERT_NE(report, std::string::npos);
    EXPECT_EQ(run.out.substr(0, report), expected.substr(0, report));
  }
}

INSTANTIATE_TEST_SUITE_P(All, Vectors, ::testing::Range(0, 300));

}  // namespace

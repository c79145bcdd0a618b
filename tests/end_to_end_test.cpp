// SPDX-License-Identifier: MIT
// Runs the built mnk on given input bytes and compares the exact output bytes
// and exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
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
      // Real tokens of exactly 64 bytes: the 64th byte still belongs to the token.
      {"64-byte abscissa ending in its last digit",
       "1\r\n1." + std::string(61, '0') + "5 8\r\n0\r\n\r\n", Prompts + "a 0=     8.00000000\r\n",
       0},
      {"64-byte abscissa ending in a zero", "1\r\n1." + std::string(62, '0') + " 8\r\n0\r\n\r\n",
       Prompts + "a 0=     8.00000000\r\n", 0},
      // Sums that start at +0, and sums through subnormal doubles.
      {"power sums from +0", "2\n0 0\n1e-150 1.5e-158\n1\n\n",
       Prompts + "a 0=     0.00000000\r\na 1=     0.00000002\r\n", 0},
      {"right-hand sides subnormal", "3\n1 1e-310\n2 -1e-310\n3 5e-324\n1\n\n",
       Prompts + "a 0=     0.00000000\r\na 1=    -0.00000000\r\n", 0},
  };
  for (const DialogueCase& c : cases) {
    const ProgramRun run = RunMnk(c.input);
    EXPECT_EQ(run.out, c.output) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

std::string Report(const std::string& className, const std::string& message) {
  return "Exception " + className + " in module " MNK_MODULE " at XXXXXXXX.\n" + message + ".\r\n";
}

// The expected output in the file at `path`, written for the module mnk,
// with the module name of the program under test.
std::string ExpectedOutput(const std::string& path) {
  std::string text = ReadFile(path);
  const std::string written = " in module mnk at ", actual = " in module " MNK_MODULE " at ";
  const size_t at = text.find(written);
  if (at != std::string::npos) text.replace(at, written.size(), actual);
  return text;
}

// The error a write gets once the reader of standard output has gone: EPIPE
// on Linux; ERROR_PIPE_NOT_CONNECTED for the Windows program under Wine.
const std::string ReaderGoneMessage = MNK_WINDOWS ? "I/O error 233" : "I/O error 32";

const std::string FirstPrompt = "Vvedite kol-vo tochek grafika\r\n";
const std::string TwoPrompts = FirstPrompt + "Vvedite pari x i y\r\n";

struct FailureCase {
  const char* name;
  std::string input;
  std::string out;  // the exact bytes, XXXXXXXX for the place
  std::string err;
  StdinMode stdinMode = StdinMode::Bytes;
  StdoutMode stdoutMode = StdoutMode::Pipe;
};

TEST(EndToEnd, FailureReports) {
  const std::string badNumber = Report("EInOutError", "Invalid numeric input");
  const std::string invalidOp = Report("EInvalidOp", "Invalid floating point operation");
  const std::string overflow = Report("EOverflow", "Floating point overflow");
  const FailureCase cases[] = {
      {"malformed count", "abc\r\n", FirstPrompt + badNumber, ""},
      {"sign before a hexadecimal prefix", "-$A\r\n", FirstPrompt + badNumber, ""},
      {"comma in a coordinate", "1\r\n1,5 2\r\n1\r\n", TwoPrompts + badNumber, ""},
      // ':' is the byte just above '9': no digit, in the short decimal read in place.
      {"colon inside an ordinate", "1\r\n0 1:5\r\n0\r\n\r\n", TwoPrompts + badNumber, ""},
      {"slash inside a count", "1/\r\n0 1\r\n0\r\n\r\n", FirstPrompt + badNumber, ""},
      {"malformed abscissa, ordinate on the next line", "1\r\nx\r\n7\r\n1\r\n",
       TwoPrompts + badNumber, ""},
      // The ordinate is read and stored before the statement's check, so its
      // overflow is met first.
      {"malformed abscissa, ordinate beyond the double range", "1\r\nx\r\n1e400\r\n",
       TwoPrompts + overflow, ""},
      {"repeated abscissa: 0 / 0", "2\r\n2 1\r\n2 3\r\n1\r\n", Prompts + invalidOp, ""},
      {"zero pivot, non-zero right-hand side", "1\r\n14 3.6e27\r\n2\r\n",
       Prompts + Report("EZeroDivide", "Floating point division by zero"), ""},
      {"coordinate beyond the double range", "1\r\n1e400 1\r\n", TwoPrompts + overflow, ""},
      {"coordinate beyond the extended range", "1\r\n1 -1e5000\r\n", TwoPrompts + overflow, ""},
      {"solver overflow", "1\r\n1e200 1\r\n1\r\n", Prompts + overflow, ""},
      {"empty input", "", Prompts + invalidOp, ""},
      {"more than 50 points", "51\r\n",
       FirstPrompt + Report("ERangeError", "Number of points 51 is above the limit of 50"), ""},
      {"degree above 5", "1\r\n0 0\r\n6\r\n",
       Prompts + Report("ERangeError", "Degree 6 is above the limit of 5"), ""},
      {"standard input closed", "", FirstPrompt + Report("EInOutError", "I/O error 104"), "",
       StdinMode::Closed},
      {"standard input a directory", "", FirstPrompt + Report("EInOutError", "I/O error 104"), "",
       StdinMode::Directory},
      // Not killed by SIGXFSZ: the write beyond the limit fails with EFBIG (27),
      // and the report, which the file cannot take either, goes to standard error.
      {"file-size limit crossed by standard output", "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n\r\n",
       (Prompts + TypicalReport).substr(0, FileSizeLimit), Report("EInOutError", "I/O error 27"),
       StdinMode::Bytes, StdoutMode::LimitedFile},
      {"standard output full", "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n", "",
       Report("EInOutError", "Disk full"), StdinMode::Bytes, StdoutMode::Full},
      {"standard output closed", "3\r\n", "", Report("EInOutError", "I/O error 105"),
       StdinMode::Bytes, StdoutMode::Closed},
      // Not killed by the signal: the failed final write is an I/O failure.
      {"reader of standard output gone", "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n", "",
       Report("EInOutError", ReaderGoneMessage), StdinMode::Bytes, StdoutMode::ReaderGone},
  };
  for (const FailureCase& c : cases) {
    // A file-size limit is the build machine's: under Wine it stops the
    // emulator itself, and Windows has no such limit.
    if (MNK_WINDOWS && c.stdoutMode == StdoutMode::LimitedFile) continue;
    // Node puts /dev/null in place of a closed standard descriptor before the
    // program starts: a closed input reads as empty, a closed output takes
    // every byte.
    std::string out = c.out, err = c.err;
    int status = 1;
    if (MNK_NODE && c.stdinMode == StdinMode::Closed) out = Prompts + invalidOp;
    if (MNK_NODE && c.stdoutMode == StdoutMode::Closed) err = "", status = 0;
    const ProgramRun run = RunProgram(MNK_BINARY, c.input, c.stdinMode, c.stdoutMode);
    EXPECT_TRUE(MatchesWithPlace(run.out, out)) << c.name << "\n" << run.out;
    EXPECT_TRUE(MatchesWithPlace(run.err, err)) << c.name << "\n" << run.err;
    EXPECT_EQ(run.status, status) << c.name;
  }
}

// The solver finds a fault after its fast run and runs again checked: the
// report is still that of the first fault in the prescribed order, in each
// phase, and in the scaling of a token.
TEST(EndToEnd, FaultInEachPhase) {
  const std::string overflow = Report("EOverflow", "Floating point overflow");
  const DialogueCase cases[] = {
      {"scaling of a token beyond the extended range", "1\r\n1 1e5000\r\n", TwoPrompts + overflow,
       1},
      // Rhs[2] = 1e600 is met before Normal[2][2] = 1e600.
      {"assembly: a right-hand side product, before the matrix's", "1\r\n1e300 1e300\r\n1\r\n",
       Prompts + overflow, 1},
      {"assembly: a power sum at its second term", "2\r\n1e154 1\r\n1e154 1\r\n1\r\n",
       Prompts + overflow, 1},
      // 3 * 0.1 rounded to a double is not 3 * 0.1: the second right-hand side
      // keeps that difference while the second pivot is exactly 0.
      {"elimination: zero pivot in the second row, non-zero right-hand side", "1\r\n3 0.1\r\n1\r\n",
       Prompts + Report("EZeroDivide", "Floating point division by zero"), 1},
      {"elimination: the update of a lower right-hand side",
       "4\r\n-0.90625 1.6730483960193233e+308\r\n0.9066925048828125 -1.175230640361898e+305\r\n"
       "0.9066925048828125 -6.6366564357599432e+302\r\n"
       "0.9066925048828125 -2.8461947378385226e+302\r\n2\r\n",
       Prompts + overflow, 1},
      {"back substitution",
       "4\r\n15.000000000109139 1.1702883069112513e+302\r\n"
       "15.000000000109139 7.7684374021004381e+302\r\n"
       "15.000000000109139 -2.4209397593614727e+302\r\n-15 1.1968751142270606e+304\r\n2\r\n",
       Prompts + overflow, 1},
  };
  for (const DialogueCase& c : cases) {
    const ProgramRun run = RunMnk(c.input);
    EXPECT_TRUE(MatchesWithPlace(run.out, c.output)) << c.name << "\n" << run.out;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

TEST(EndToEnd, ExamplesPrintTheirExpectedOutput) {
  for (const char* name :
       {"typical-crlf", "typical-lf", "degree-2", "repeated-abscissa", "large-abscissas",
        "zero-pivot", "small-coefficients", "exact-quintic"}) {
    const std::string base = std::string(MNK_EXAMPLE_DIR) + "/" + name;
    const std::string expected = ExpectedOutput(base + ".out");
    ASSERT_FALSE(expected.empty()) << name;
    const ProgramRun run = RunMnk(ReadFile(base + ".in"));
    EXPECT_TRUE(MatchesWithPlace(run.out, expected)) << name << "\n" << run.out;
    EXPECT_EQ(run.status, expected.find("Exception ") == std::string::npos ? 0 : 1) << name;
  }
}

class Vectors : public ::testing::TestWithParam<int> {};

TEST_P(Vectors, OutputAndStatusMatch) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "/%03d", GetParam());
  const std::string base = std::string(MNK_VECTOR_DIR) + stem;
  const std::string expected = ExpectedOutput(base + ".out");
  const int status = std::stoi(ReadFile(base + ".status"));
  const ProgramRun run = RunMnk(ReadFile(base + ".in"));
  EXPECT_EQ(run.status, status);
  EXPECT_TRUE(MatchesWithPlace(run.out, expected)) << run.out;
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(All, Vectors, ::testing::Range(0, 300));

// The harness never passes its own failure off as the program's output: a
// program that cannot be started ends the test with the step and errno.
// (Under an emulator the emulator itself starts, and reports the missing
// program as its own failure.)
TEST(Harness, ProgramThatCannotStartEndsTheTestLoudly) {
  if (RunsUnderEmulator()) GTEST_SKIP() << "the emulator starts in its place";
  try {
    RunProgram(std::string(MNK_BINARY) + ".missing", "");
    ADD_FAILURE() << "a run of a missing program passed for a run";
  } catch (const std::runtime_error& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find("exec"), std::string::npos) << message;
    EXPECT_NE(message.find("errno " + std::to_string(ENOENT)), std::string::npos) << message;
  }
}

}  // namespace

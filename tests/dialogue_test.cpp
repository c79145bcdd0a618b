// SPDX-License-Identifier: MIT
// The whole dialogue in-process, on byte buffers: statement groups, output
// buffering and the order of prompts and reads.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/buffer_streams.h"
#include "dialogue/driver.h"
#include "solver/least_squares.h"

namespace {

const std::string Typical = "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n\r\n";
const std::string TypicalOutput =
    "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n"
    "a 0=     1.00000000\r\na 1=     2.00000000\r\n";

FitWorkspace Workspace;

// Runs the dialogue on `console`; true, with the failure, when one ended it.
bool RunAndCatch(Console& console, ProgramFailure& failure) {
  try {
    RunDialogue(console, Workspace);
    return false;
  } catch (const ProgramFailure& f) {
    failure = f;
    return true;
  }
}

// One run of the dialogue on `input` (delivered in reads of at most `chunk`
// bytes, or a piece per read), written to `out`.
struct DialogueRun {
  explicit DialogueRun(std::string input, MemorySink sink = MemorySink(),
                       size_t chunk = Console::BlockSize)
      : in(std::move(input), chunk), out(std::move(sink)), console(in, out) {
    failed = RunAndCatch(console, failure);
  }
  explicit DialogueRun(const std::vector<std::string>& pieces, MemorySink sink = MemorySink())
      : in(pieces), out(std::move(sink)), console(in, out) {
    failed = RunAndCatch(console, failure);
  }
  ChunkedSource in;
  MemorySink out;
  Console console;
  bool failed = false;
  ProgramFailure failure{};
};

TEST(Dialogue, OtherSinksGetTheShortOutputOnceAtTheEnd) {
  const DialogueRun run(Typical, MemorySink(SinkKind::Other));
  ASSERT_FALSE(run.failed);
  EXPECT_EQ(run.out.text, TypicalOutput);
  const std::vector<size_t> once = {119};  // less than a block: written at the end of the run
  EXPECT_EQ(run.out.writes, once);
}

TEST(Dialogue, LongReportIsWrittenInBlocks) {
  const DialogueRun run("6\n0 1\n1 2\n2 3\n3 4\n4 5\n5 6\n5\n", MemorySink(SinkKind::Other));
  ASSERT_FALSE(run.failed);
  // 77 bytes of prompts and six lines of 21: 203 bytes, a full block and the rest.
  const std::vector<size_t> blocks = {128, 75};
  EXPECT_EQ(run.out.writes, blocks);
  EXPECT_EQ(run.out.text.substr(77, 21), "a 0=     1.00000000\r\n");
}

TEST(Dialogue, CharacterDeviceGetsEachLineAtItsEnd) {
  const DialogueRun run(Typical, MemorySink(SinkKind::CharacterDevice));
  ASSERT_FALSE(run.failed);
  EXPECT_EQ(run.out.text, TypicalOutput);
  const std::vector<size_t> lines = {31, 20, 26, 21, 21};
  EXPECT_EQ(run.out.writes, lines);
}

// A source that notes how much output had been written when it was first read.
class WatchingSource final : public ByteSource {
 public:
  WatchingSource(std::string bytes, const MemorySink& sink)
      : inner_(std::move(bytes)), sink_(sink) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    seen.push_back(sink_.text.size());
    return inner_.Read(into, capacity);
  }
  std::vector<size_t> seen;

 private:
  ChunkedSource inner_;
  const MemorySink& sink_;
};

TEST(Dialogue, EachPromptIsOutBeforeItsAnswerIsRead) {
  // One line per read, as a terminal delivers them.
  MemorySink out(SinkKind::CharacterDevice);
  WatchingSource in("3\r\n", out);
  Console console(in, out);
  ProgramFailure failure;
  RunAndCatch(console, failure);
  ASSERT_FALSE(in.seen.empty());
  EXPECT_EQ(in.seen[0], 31u);  // the first prompt, whole
}

TEST(Dialogue, MalformedAbscissaStillReadsTheOrdinateAndItsLine) {
  const std::string input = "1\r\n1,5\r\n7 rest\r\nNEXT";
  const DialogueRun run(input, MemorySink(), 1);
  ASSERT_TRUE(run.failed);
  EXPECT_EQ(run.failure.Kind, FailureKind::InOut);
  EXPECT_EQ(run.failure.Detail, 106);
  EXPECT_EQ(run.in.Consumed(), input.size() - 4);  // up to and including "7 rest\r\n"
  EXPECT_EQ(Workspace.PointY[1], 7.0);
  EXPECT_EQ(run.console.IoStatus, 0);  // CheckIo took the code
}

struct RefusalCase {
  const char* input;
  FailureKind kind;
  int32_t detail;
  const char* written;  // the output before the refusal
};

TEST(Dialogue, LimitsAreRefusedAfterTheirStatement) {
  const RefusalCase cases[] = {
      {"51\r\n", FailureKind::PointLimit, 51, "Vvedite kol-vo tochek grafika\r\n"},
      {"$7FFFFFFF\r\n", FailureKind::PointLimit, INT32_MAX, "Vvedite kol-vo tochek grafika\r\n"},
      {"1\r\n0 0\r\n6\r\n", FailureKind::DegreeLimit, 6,
       "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n"},
  };
  for (const RefusalCase& c : cases) {
    const DialogueRun run(c.input, MemorySink(SinkKind::CharacterDevice));
    ASSERT_TRUE(run.failed) << c.input;
    EXPECT_EQ(run.out.text, c.written) << c.input;
    EXPECT_EQ(run.failure.Kind, c.kind) << c.input;
    EXPECT_EQ(run.failure.Detail, c.detail) << c.input;
  }
  // 50 points and degree 5 are accepted.
  std::string input = "50\n";
  for (int p = 0; p < 50; ++p) input += std::to_string(p) + " " + std::to_string(p % 7) + "\n";
  const DialogueRun run(input + "5\n");
  EXPECT_FALSE(run.failed);
  EXPECT_EQ(Workspace.PointX[50], 49.0);
}

const std::string Prompts =
    "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n";

struct EndOfInputCase {
  const char* name;
  std::vector<std::string> pieces;  // "" is a read that brings nothing
  int pointCount;
  std::string output;
  bool failsInvalidOp;  // else it ends normally
  int reads;            // reads of the input the whole run made
};

// Each end of input answers one read: a number read that meets it returns 0
// without refilling again, so one Ctrl-D at a terminal ends one read.
TEST(Dialogue, EachEndOfInputAnswersOneRead) {
  const EndOfInputCase cases[] = {
      // Count and its line, degree and its line: four reads, then 0 / 0.
      {"four ends of input", {"", "", "", ""}, 0, Prompts, true, 4},
      // The count's read meets the end; the line read next is its skipped rest.
      {"end of input, then 1 and 0", {"", "1\r\n", "0\r\n"}, 0, Prompts, true, 3},
      // The degree's read and its line take one end each; the final wait a third.
      {"a point, then ends of input",
       {"1\r\n", "3 4\r\n", "", ""},
       1,
       Prompts + "a 0=     4.00000000\r\n",
       false,
       5},
      // A broken pipe at the first read reads as no bytes: the count is 0.
      {"broken pipe at the first read", {"", "1\r\n"}, 0, Prompts, true, 4},
  };
  for (const EndOfInputCase& c : cases) {
    const DialogueRun run(c.pieces, MemorySink(SinkKind::CharacterDevice));
    EXPECT_EQ(run.failed, c.failsInvalidOp) << c.name;
    if (c.failsInvalidOp) {
      EXPECT_EQ(run.failure.Kind, FailureKind::InvalidOp) << c.name;
    }
    EXPECT_EQ(run.out.text, c.output) << c.name;
    EXPECT_EQ(run.in.Reads(), c.reads) << c.name;
    EXPECT_EQ(Workspace.PointCount, c.pointCount) << c.name;
  }
}

struct WriteFailureCase {
  const char* name;
  std::vector<std::string> lines;  // the input, a line per read as a terminal gives it
  SinkKind kind;
  int32_t failWith;  // what the failing writes return; 0 for an unusable sink
  int failFrom;      // the first write that fails
  int32_t detail;    // the I/O code raised
  int reads;         // reads of the input made before the failure was raised
  std::string written;
};

TEST(Dialogue, OutputFailuresAreRaisedByTheNextCheck) {
  const std::vector<std::string> typical = {"3\r\n",   "0 1\r\n", "1 3\r\n",
                                            "2 5\r\n", "1\r\n",   "\r\n"};
  const std::vector<std::string> sixLines = {"6\r\n",   "0 1\r\n", "1 2\r\n", "2 3\r\n", "3 4\r\n",
                                             "4 5\r\n", "5 6\r\n", "5\r\n",   "\r\n"};
  const std::vector<std::string> badPoint = {"1\r\n", "1,5 2\r\n", "0\r\n", "\r\n"};
  const WriteFailureCase cases[] = {
      {"a failed line write", typical, SinkKind::CharacterDevice, 101, 1, 101, 0, ""},
      // The block is written only at the end of the run, after the final wait.
      {"a failed write at the end of the run", typical, SinkKind::Other, 32, 1, 32, 6, ""},
      {"output not open at its first use", typical, SinkKind::Unusable, 0, 1, 105, 0, ""},
      // 77 bytes of prompts and 21 a line: the first block fills in the third
      // report line, whose statement raises it, so the final line is never waited for.
      {"first block write, in the third report line", sixLines, SinkKind::Other, 28, 1, 28, 8, ""},
      // Raised right after the second prompt with the sink's code, before the
      // malformed point is read.
      {"the second prompt's write", badPoint, SinkKind::CharacterDevice, 28, 2, 28, 1,
       "Vvedite kol-vo tochek grafika\r\n"},
  };
  for (const WriteFailureCase& c : cases) {
    const DialogueRun run(c.lines, MemorySink(c.kind, c.failWith, c.failFrom));
    ASSERT_TRUE(run.failed) << c.name;
    EXPECT_EQ(run.failure.Kind, FailureKind::InOut) << c.name;
    EXPECT_EQ(run.failure.Detail, c.detail) << c.name;
    EXPECT_EQ(run.in.Reads(), c.reads) << c.name;
    EXPECT_EQ(run.out.text, c.written) << c.name;
  }
}

}  // namespace

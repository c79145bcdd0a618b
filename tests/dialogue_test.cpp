// The whole dialogue in-process, on byte buffers: statement groups, output
// buffering and the order of prompts and reads.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/driver.h"
#include "memory_streams.h"
#include "solver/least_squares.h"

namespace {

const std::string Typical = "3\r\n0 1\r\n1 3\r\n2 5\r\n1\r\n\r\n";
const std::string TypicalOutput =
    "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n"
    "a 0=     1.00000000\r\na 1=     2.00000000\r\n";

FitWorkspace Workspace;

// Runs the dialogue; returns the failure it raised, if any.
bool RunAndCatch(Console& console, ProgramFailure& failure) {
  try {
    RunDialogue(console, Workspace);
    return false;
  } catch (const ProgramFailure& f) {
    failure = f;
    return true;
  }
}

TEST(Dialogue, OtherSinksGetTheShortOutputOnceAtTheEnd) {
  MemorySource in(Typical);
  MemorySink out(SinkKind::Other);
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_FALSE(RunAndCatch(console, failure));
  EXPECT_EQ(out.text, TypicalOutput);
  const std::vector<size_t> once = {119};  // less than a block: written at the end of the run
  EXPECT_EQ(out.writes, once);
}

TEST(Dialogue, LongReportIsWrittenInBlocks) {
  MemorySource in("6\n0 1\n1 2\n2 3\n3 4\n4 5\n5 6\n5\n");
  MemorySink out(SinkKind::Other);
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_FALSE(RunAndCatch(console, failure));
  // 77 bytes of prompts and six lines of 21: 203 bytes, a full block and the rest.
  const std::vector<size_t> blocks = {128, 75};
  EXPECT_EQ(out.writes, blocks);
  EXPECT_EQ(out.text.substr(77, 21), "a 0=     1.00000000\r\n");
}

TEST(Dialogue, CharacterDeviceGetsEachLineAtItsEnd) {
  MemorySource in(Typical);
  MemorySink out(SinkKind::CharacterDevice);
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_FALSE(RunAndCatch(console, failure));
  EXPECT_EQ(out.text, TypicalOutput);
  const std::vector<size_t> lines = {31, 20, 26, 21, 21};
  EXPECT_EQ(out.writes, lines);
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
  MemorySource inner_;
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
  MemorySource in(input, 1);
  MemorySink out;
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_TRUE(RunAndCatch(console, failure));
  EXPECT_EQ(failure.Kind, FailureKind::InOut);
  EXPECT_EQ(failure.Detail, 106);
  EXPECT_EQ(in.Consumed(), input.size() - 4);  // up to and including "7 rest\r\n"
  EXPECT_EQ(Workspace.PointY[1], 7.0);
  EXPECT_EQ(console.IoStatus, 0);  // CheckIo took the code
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
    MemorySource in(c.input);
    MemorySink out(SinkKind::CharacterDevice);
    Console console(in, out);
    ProgramFailure failure;
    ASSERT_TRUE(RunAndCatch(console, failure)) << c.input;
    EXPECT_EQ(out.text, c.written) << c.input;
    EXPECT_EQ(failure.Kind, c.kind) << c.input;
    EXPECT_EQ(failure.Detail, c.detail) << c.input;
  }
  // 50 points and degree 5 are accepted.
  std::string input = "50\n";
  for (int p = 0; p < 50; ++p) input += std::to_string(p) + " " + std::to_string(p % 7) + "\n";
  MemorySource in(input + "5\n");
  MemorySink out;
  Console console(in, out);
  ProgramFailure failure;
  EXPECT_FALSE(RunAndCatch(console, failure));
  EXPECT_EQ(Workspace.PointX[50], 49.0);
}

TEST(Dialogue, FailedWriteIsRaisedByTheNextCheck) {
  MemorySource in(Typical);
  MemorySink out(SinkKind::CharacterDevice, 101);
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_TRUE(RunAndCatch(console, failure));
  EXPECT_EQ(failure.Kind, FailureKind::InOut);
  EXPECT_EQ(failure.Detail, 101);
  EXPECT_EQ(in.Reads(), 0);  // raised after the first prompt, before any read
}

TEST(Dialogue, FailedWriteAtTheEndOfTheRunIsAFailure) {
  MemorySource in(Typical);
  MemorySink out(SinkKind::Other, 32);  // the block is written only at the end
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_TRUE(RunAndCatch(console, failure));
  EXPECT_EQ(failure.Detail, 32);
}

TEST(Dialogue, UnusableOutputIsCode105AtTheFirstPrompt) {
  MemorySource in(Typical);
  MemorySink out(SinkKind::Unusable);
  Console console(in, out);
  ProgramFailure failure;
  ASSERT_TRUE(RunAndCatch(console, failure));
  EXPECT_EQ(failure.Detail, 105);
  EXPECT_EQ(in.Reads(), 0);
}

}  // namespace

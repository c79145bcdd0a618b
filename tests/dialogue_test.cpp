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
// bytes), written to `out`.
struct DialogueRun {
  explicit DialogueRun(std::string input, MemorySink sink = MemorySink(),
                       size_t chunk = Console::BlockSize)
      : in(std::move(input), chunk), out(std::move(sink)), console(in, out) {
    failed = RunAndCatch(console, failure);
  }
  MemorySource in;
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

struct WriteFailureCase {
  const char* name;
  SinkKind kind;
  int32_t failWith;  // what the sink's writes return; 0 for an unusable sink
  int32_t detail;    // the I/O code raised
  bool beforeInput;  // raised after the first prompt, before any read
};

TEST(Dialogue, OutputFailuresAreRaisedByTheNextCheck) {
  const WriteFailureCase cases[] = {
      {"a failed line write", SinkKind::CharacterDevice, 101, 101, true},
      // The block is written only at the end of the run.
      {"a failed write at the end of the run", SinkKind::Other, 32, 32, false},
      {"output not open at its first use", SinkKind::Unusable, 0, 105, true},
  };
  for (const WriteFailureCase& c : cases) {
    const DialogueRun run(Typical, MemorySink(c.kind, c.failWith));
    ASSERT_TRUE(run.failed) << c.name;
    EXPECT_EQ(run.failure.Kind, FailureKind::InOut) << c.name;
    EXPECT_EQ(run.failure.Detail, c.detail) << c.name;
    EXPECT_EQ(run.in.Reads() == 0, c.beforeInput) << c.name;
  }
}

}  // namespace

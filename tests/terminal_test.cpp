// SPDX-License-Identifier: MIT
// Drives the built mnk executable through a pseudo-terminal, as a person at a
// terminal would: wait for each prompt, then type the answer and press Enter.
//
// The slave side keeps the default cooked mode (ICANON: the child's read sees a
// whole line once Enter, i.e. "\n", is typed), with two changes made before the
// child starts:
//  - ECHO off, so the master reads back only the program's own output, not the
//    typed keys;
//  - OPOST off (and with it ONLCR), so the bytes read are exactly the bytes the
//    program wrote: its "\r\n" line ends are not turned into "\r\r\n".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "program_run.h"

#ifndef MNK_BINARY
#error "MNK_BINARY must name the mnk executable"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTimeout = 10s;

constexpr char kPointsPrompt[] = "Vvedite kol-vo tochek grafika\r\n";
constexpr char kPairsPrompt[] = "Vvedite pari x i y\r\n";
constexpr char kDegreePrompt[] = "Vvedite stepenb polinoma\r\n";
constexpr char kReport[] =
    "a 0=     1.00000000\r\n"
    "a 1=     2.00000000\r\n";

const std::string kWholeOutput =
    std::string(kPointsPrompt) + kPairsPrompt + kDegreePrompt + kReport;

class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, nullptr), 0) << errno;
    termios mode{};
    ASSERT_EQ(::tcgetattr(slave, &mode), 0);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST | ONLCR);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &mode), 0);

    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {  // child: the pty slave becomes its controlling terminal and stdio
      ::close(master_);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      if (slave > 2) ::close(slave);
      ExecProgram(MNK_BINARY);
    }
    ::close(slave);  // so that the master sees EIO once the child has gone
  }

  void TearDown() override {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Keys typed at the terminal.
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads program output until `text` has appeared (after the text found by
  // the previous call) or the timeout passes; true when it appeared.
  bool WaitFor(const std::string& text) {
    const auto deadline = Clock::now() + kTimeout;
    while (output_.find(text, searchFrom_) == std::string::npos) {
      if (Clock::now() >= deadline || ReadSome(deadline - Clock::now()) == kEnded) return false;
    }
    searchFrom_ = output_.find(text, searchFrom_) + text.size();
    return true;
  }

  // Keeps reading output for `period`, so that output that should not come is caught.
  void Drain(Clock::duration period) {
    const auto until = Clock::now() + period;
    while (Clock::now() < until && ReadSome(until - Clock::now()) != kEnded) {
    }
  }

  bool HasExited() { return Reap(); }

  // Waits up to the timeout for the child to end, reading its output meanwhile
  // and then all that is left; its wait status, if it ended.
  std::optional<int> ExitStatus() {
    const auto deadline = Clock::now() + kTimeout;
    while (!Reap() && Clock::now() < deadline) {
      if (ReadSome(10ms) == kEnded) std::this_thread::sleep_for(10ms);
    }
    while (ReadSome(0ms) == kGotBytes) {
    }
    return status_;
  }

  // Answers the three prompts of the typical run, each only once it is shown,
  // and waits for the report; the output must never run ahead of the input.
  void RunTypicalDialogue() {
    ASSERT_TRUE(WaitFor(kPointsPrompt)) << output_;
    EXPECT_EQ(output_, kPointsPrompt);
    Type("3\n");
    ASSERT_TRUE(WaitFor(kPairsPrompt)) << output_;
    EXPECT_EQ(output_, std::string(kPointsPrompt) + kPairsPrompt);
    Type("0 1\n");
    Type("1 3\n");
    Type("2 5\n");
    ASSERT_TRUE(WaitFor(kDegreePrompt)) << output_;
    Type("1\n");
    ASSERT_TRUE(WaitFor(kReport)) << output_;
    Drain(200ms);
    EXPECT_EQ(output_, kWholeOutput);
    EXPECT_FALSE(HasExited()) << "mnk must wait for one more line";
  }

  std::string output_;

 private:
  enum ReadResult { kGotBytes, kNothingYet, kEnded };

  // One poll-and-read step. kEnded at end of output (EIO once the slave is
  // closed everywhere) or on an error.
  ReadResult ReadSome(Clock::duration wait) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    pollfd p{master_, POLLIN, 0};
    const int ready = ::poll(&p, 1, ms < 0 ? 0 : static_cast<int>(ms));
    if (ready < 0) return errno == EINTR ? kNothingYet : kEnded;
    if (ready == 0) return kNothingYet;
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return kNothingYet;
    if (n <= 0) return kEnded;
    output_.append(buffer, static_cast<size_t>(n));
    return kGotBytes;
  }

  bool Reap() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  size_t searchFrom_ = 0;
  std::optional<int> status_;
};

TEST_F(TerminalSession, TypicalRunEndsWithEnter) {
  ASSERT_NO_FATAL_FAILURE(RunTypicalDialogue());
  Type("\n");  // Enter on an empty line
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "mnk did not exit within the timeout";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(output_, kWholeOutput);
}

TEST_F(TerminalSession, EndOfInputAtTheFinalWaitAlsoEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(RunTypicalDialogue());
  Type("\x04");  // Ctrl-D (VEOF) on an empty line: the read returns no bytes
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "mnk did not exit within the timeout";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(output_, kWholeOutput);
}

// Key sequences typed at once; the terminal's line discipline hands them to
// the program one line per read, a Ctrl-D on an empty line as a read of no
// bytes, so each Ctrl-D must answer exactly one read.
struct KeysCase {
  const char* name;
  const char* keys;
  std::string output;  // everything shown, XXXXXXXX for a failure's place
  int status;          // the exit status, or -1: still waiting for input
};

void PrintTo(const KeysCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKeys : public TerminalSession, public ::testing::WithParamInterface<KeysCase> {};

const std::string kPrompts = std::string(kPointsPrompt) + kPairsPrompt + kDegreePrompt;
const std::string kInvalidOp =
    "Exception EInvalidOp in module mnk at XXXXXXXX.\nInvalid floating point operation.\r\n";

TEST_P(TerminalKeys, EachCtrlDAnswersOneRead) {
  const KeysCase& c = GetParam();
  ASSERT_TRUE(WaitFor(kPointsPrompt)) << output_;
  Type(c.keys);
  if (c.status < 0) {
    Drain(500ms);
    EXPECT_EQ(output_, c.output);
    EXPECT_FALSE(HasExited()) << "mnk must still wait for input";
    return;
  }
  const std::optional<int> status = ExitStatus();
  ASSERT_TRUE(status.has_value()) << "mnk did not exit within the timeout\n" << output_;
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), c.status);
  EXPECT_TRUE(MatchesWithPlace(output_, c.output)) << output_;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminalKeys,
    ::testing::Values(
        // The count and the rest of its line take one Ctrl-D each; the degree is awaited.
        KeysCase{"two Ctrl-D", "\x04\x04", kPrompts, -1},
        // Count, its line, degree, its line: then 0 / 0 in the solver.
        KeysCase{"four Ctrl-D", "\x04\x04\x04\x04", kPrompts + kInvalidOp, 1},
        // The line after the count's Ctrl-D is the count's skipped rest.
        KeysCase{"Ctrl-D, then 1 and 0",
                 "\x04"
                 "1\n"
                 "0\n",
                 kPrompts + kInvalidOp, 1},
        // The degree's read and its line take the two Ctrl-D; the final wait follows.
        KeysCase{"a point, then two Ctrl-D",
                 "1\n"
                 "3 4\n"
                 "\x04\x04",
                 kPrompts + "a 0=     4.00000000\r\n", -1}));

}  // namespace

// SPDX-License-Identifier: MIT
// The outermost frame: the report after the pending output, its fallback,
// the exit status, the module name asked for only by a report.
#include "dialogue/outer_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/buffer_streams.h"
#include "dialogue/failure_report.h"

namespace {

FitWorkspace Workspace;

// The module name, counting how often it is asked for.
int ModuleNameAsked = 0;
const char* Mnk(char*, size_t) {
  ++ModuleNameAsked;
  return "mnk";
}

TEST(OuterFrame, ReportFollowsThePendingOutput) {
  ChunkedSource in("abc\r\n");
  MemorySink out(SinkKind::Other), err;
  Console console(in, out);
  EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), 1);
  EXPECT_EQ(out.text.substr(0, 31), "Vvedite kol-vo tochek grafika\r\n");
  EXPECT_EQ(out.text.substr(31, 38), "Exception EInOutError in module mnk at");
  EXPECT_EQ(out.text.substr(out.text.size() - 25), "\nInvalid numeric input.\r\n");
  EXPECT_EQ(out.writes.size(), 1u);  // the prompt waited in the block with the report
  EXPECT_EQ(err.text, "");
}

TEST(OuterFrame, ReportGoesToTheFallbackWhenTheConsoleFails) {
  ChunkedSource in("3\r\n");
  MemorySink out(SinkKind::CharacterDevice, 101), err;
  Console console(in, out);
  EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), 1);
  EXPECT_EQ(out.text, "");
  ASSERT_GT(err.text.size(), 20u);
  EXPECT_EQ(err.text.substr(err.text.size() - 13), "\nDisk full.\r\n");
}

TEST(OuterFrame, PendingCodeOfAStatementCutShortDoesNotBlockTheReport) {
  // The malformed abscissa leaves 106 pending when the ordinate's overflow is
  // raised; the report is the overflow, written to the console.
  ChunkedSource in("1\r\nx 1e400\r\n");
  MemorySink out, err;
  Console console(in, out);
  EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), 1);
  EXPECT_NE(out.text.find("EOverflow"), std::string::npos);
  EXPECT_EQ(err.text, "");
}

TEST(OuterFrame, NormalRunReturnsZero) {
  ChunkedSource in("1\r\n2 3\r\n0\r\n\r\n");
  MemorySink out, err;
  Console console(in, out);
  EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), 0);
  EXPECT_EQ(out.text.substr(out.text.size() - 21), "a 0=     3.00000000\r\n");
}

// Working out the module name costs a system call or two: only a report may
// ask for it, once.
TEST(OuterFrame, ModuleNameIsAskedOnlyForAReport) {
  struct Case {
    const char* input;
    int status;
    int asked;
  };
  for (const Case& c : {Case{"1\r\n2 3\r\n0\r\n\r\n", 0, 0}, Case{"abc\r\n", 1, 1}}) {
    ChunkedSource in(c.input);
    MemorySink out, err;
    Console console(in, out);
    ModuleNameAsked = 0;
    EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), c.status) << c.input;
    EXPECT_EQ(ModuleNameAsked, c.asked) << c.input;
  }
}

}  // namespace

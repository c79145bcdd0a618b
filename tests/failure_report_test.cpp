// SPDX-License-Identifier: MIT
#include "dialogue/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/console_platform.h"
#include "dialogue/outer_frame.h"
#include "memory_streams.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

std::string Format(FailureKind kind, int32_t detail, uint32_t place = 0x1A2B,
                   const char* module = "mnk") {
  const ReportText r = FormatFailureReport(ProgramFailure{kind, detail, place}, module);
  return std::string(r.Text, r.Length);
}

struct MessageCase {
  FailureKind kind;
  int32_t detail;
  const char* text;
};

TEST(FailureReport, ClassNamesAndMessages) {
  const MessageCase cases[] = {
      {FailureKind::InOut, 2, "EInOutError|File not found."},
      {FailureKind::InOut, 3, "EInOutError|Invalid filename."},
      {FailureKind::InOut, 4, "EInOutError|Too many open files."},
      {FailureKind::InOut, 5, "EInOutError|File access denied."},
      {FailureKind::InOut, 100, "EInOutError|Read beyond end of file."},
      {FailureKind::InOut, 101, "EInOutError|Disk full."},
      {FailureKind::InOut, 106, "EInOutError|Invalid numeric input."},
      {FailureKind::InOut, 104, "EInOutError|I/O error 104."},
      {FailureKind::InOut, 32, "EInOutError|I/O error 32."},
      {FailureKind::InOut, -7, "EInOutError|I/O error -7."},
      {FailureKind::ZeroDivide, 0, "EZeroDivide|Floating point division by zero."},
      {FailureKind::InvalidOp, 0, "EInvalidOp|Invalid floating point operation."},
      {FailureKind::Overflow, 0, "EOverflow|Floating point overflow."},
      {FailureKind::PointLimit, 51, "ERangeError|Number of points 51 is above the limit of 50."},
      {FailureKind::DegreeLimit, 2147483647,
       "ERangeError|Degree 2147483647 is above the limit of 5."},
  };
  for (const MessageCase& c : cases) {
    const std::string text = c.text;
    const std::string className = text.substr(0, text.find('|'));
    const std::string message = text.substr(text.find('|') + 1);
    EXPECT_EQ(Format(c.kind, c.detail),
              "Exception " + className + " in module mnk at 00001A2B.\n" + message);
  }
}

TEST(FailureReport, PlaceIsEightUpperCaseDigitsAndLongModuleNamesAreCut) {
  EXPECT_EQ(Format(FailureKind::Overflow, 0, 0xABCDEF12u, "a.out"),
            "Exception EOverflow in module a.out at ABCDEF12.\nFloating point overflow.");
  EXPECT_EQ(Format(FailureKind::Overflow, 0, 0, ""),
            "Exception EOverflow in module  at 00000000.\nFloating point overflow.");
  const std::string longName(300, 'm');  // beyond any file name: cut at 255
  EXPECT_NE(
      Format(FailureKind::Overflow, 0, 0, longName.c_str()).find(std::string(255, 'm') + " at"),
      std::string::npos);
}

FitWorkspace Workspace;

// The module name, counting how often it is asked for.
int ModuleNameAsked = 0;
const char* Mnk(char*, size_t) {
  ++ModuleNameAsked;
  return "mnk";
}

TEST(OuterFrame, ReportFollowsThePendingOutput) {
  MemorySource in("abc\r\n");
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
  MemorySource in("3\r\n");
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
  MemorySource in("1\r\nx 1e400\r\n");
  MemorySink out, err;
  Console console(in, out);
  EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), 1);
  EXPECT_NE(out.text.find("EOverflow"), std::string::npos);
  EXPECT_EQ(err.text, "");
}

TEST(OuterFrame, NormalRunReturnsZero) {
  MemorySource in("1\r\n2 3\r\n0\r\n\r\n");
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
    MemorySource in(c.input);
    MemorySink out, err;
    Console console(in, out);
    ModuleNameAsked = 0;
    EXPECT_EQ(RunGuarded(console, Workspace, Mnk, err), c.status) << c.input;
    EXPECT_EQ(ModuleNameAsked, c.asked) << c.input;
  }
}

#ifndef _WIN32
// The executable's file name, worked out in the room the report gives: the
// whole path's last part when it fits, and where the path fills the room (it
// may have been cut short) the first argument's, here none, so "mnk".
TEST(ExecutableName, IsTheFileNameOfThePathInTheRoom) {
  char path[ModuleNameRoom];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  ASSERT_GT(n, 0);
  const std::string full(path, static_cast<size_t>(n));
  const std::string name = full.substr(full.rfind('/') + 1);
  char room[ModuleNameRoom];
  EXPECT_EQ(std::string(ExecutableName(room, sizeof room)), name);
  EXPECT_EQ(std::string(ExecutableName(room, full.size() + 1)), name);  // just fits
  EXPECT_EQ(std::string(ExecutableName(room, full.size())), "mnk");     // fills the room
  EXPECT_EQ(std::string(ExecutableName(room, 0)), "mnk");
}
#endif

}  // namespace

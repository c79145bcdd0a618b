// SPDX-License-Identifier: MIT
#include "dialogue/failure_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the report for one failure and copies exactly r.Length characters from r.Text, so a wrong
// length fails the comparison just as wrong wording does. The default place 0x1A2B appears in the
// first test's expected text as 00001A2B.
std::string Format(FailureKind kind, int32_t detail, uint32_t place = 0x1A2B,
                   const char* module = "mnk") {
  const ReportText r = FormatFailureReport(ProgramFailure{kind, detail, place}, module);
  return std::string(r.Text, r.Length);
}

// One expected report: text holds the class name and the message, parted by the first '|'.
struct MessageCase {
  FailureKind kind;
  int32_t detail;
  const char* text;
};

TEST(FailureReport, ClassNamesAndMessages) {
  // InOut details with no wording of their own (104, 32, -7) fall back to the number, sign
  // included. The two limit kinds print the detail inside the message, up to the largest int32_t.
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
    // Each text needs its bar: without one, find gives npos, npos + 1 wraps to 0, and both parts
    // become the whole text.
    const std::string text = c.text;
    const std::string className = text.substr(0, text.find('|'));
    const std::string message = text.substr(text.find('|') + 1);
    EXPECT_EQ(Format(c.kind, c.detail),
              "Exception " + className + " in module mnk at 00001A2B.\n" + message);
    // The message as a value of its own, for a reader that shows it apart.
    const ReportText r = FormatFailureReport(ProgramFailure{c.kind, c.detail, 0x1A2B}, "mnk");
    // MessageStart is an offset into Text, just past the line break, and the message runs from
    // there to Length with nothing after it.
    EXPECT_EQ(std::string(r.Text + r.MessageStart, r.Length - r.MessageStart), message);
  }
}

TEST(FailureReport, PlaceIsEightUpperCaseDigitsAndLongModuleNamesAreCut) {
  // This place fills all eight digits and has letters in it, so it shows the case; the next one,
  // 0, shows the padding.
  EXPECT_EQ(Format(FailureKind::Overflow, 0, 0xABCDEF12u, "a.out"),
            "Exception EOverflow in module a.out at ABCDEF12.\nFloating point overflow.");
  // An empty module name is kept as it is, which leaves two spaces before "at".
  EXPECT_EQ(Format(FailureKind::Overflow, 0, 0, ""),
            "Exception EOverflow in module  at 00000000.\nFloating point overflow.");
  const std::string longName(300, 'm');  // beyond any file name: cut at 255
  EXPECT_NE(
      Format(FailureKind::Overflow, 0, 0, longName.c_str()).find(std::string(255, 'm') + " at"),
      std::string::npos);
}

}  // namespace

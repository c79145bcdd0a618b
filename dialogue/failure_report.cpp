// SPDX-License-Identifier: MIT
#include "dialogue/failure_report.h"

#include "dialogue/render.h"
#include "solver/fit_workspace.h"

namespace {

// With this cut the first line takes at most 10 + 11 + 11 + 255 + 4 + 8 + 2 = 301 bytes, which
// leaves 211 of the 512 for the message.
constexpr size_t MaxModuleName = 255;

// Builds the report in a fixed buffer. Characters beyond the capacity are dropped, so Length stays
// a valid bound; no terminator is written, and the text must be read by its Length.
class ReportWriter {
 public:
  void Put(const char* text, size_t limit = ReportText::Capacity) {
    for (size_t i = 0; text[i] != '\0' && i < limit; ++i) Put(text[i]);
  }
  void Put(char c) {
    if (report_.Length < ReportText::Capacity) report_.Text[report_.Length++] = c;
  }
  void PutDecimal(int32_t value) {
    const Field f = RenderInteger(value, 0);
    for (size_t i = 0; i < f.Length; ++i) Put(f.Text[i]);
  }
  // Takes the highest four bits first and keeps leading zeros: 0x1A2B gives 00001A2B.
  void PutHex8(uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) Put("0123456789ABCDEF"[(value >> shift) & 0xF]);
  }
  char Last() const { return report_.Length == 0 ? '\0' : report_.Text[report_.Length - 1]; }
  const ReportText& Text() const { return report_; }

 private:
  ReportText report_{{}, 0, 0};
};

// The message for an I/O code: the codes with a name first, in the order
// 2, 3, 4, 5, 100, 101, 106, then "I/O error <code>".
void PutIoMessage(ReportWriter& out, int32_t code) {
  struct Named {
    int32_t code;
    const char* message;
  };
  static constexpr Named names[] = {
      {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"},
  };
  // A code without a row, such as 104, falls through to the numbered form, "I/O error 104".
  for (const Named& n : names) {
    if (n.code == code) return out.Put(n.message);
  }
  out.Put("I/O error ");
  out.PutDecimal(code);
}

// Writes the message without its full stop, which the caller adds. Detail is the I/O code for
// InOut and the refused value for the two limits; the arithmetic faults don't use it.
void PutMessage(ReportWriter& out, const ProgramFailure& f) {
  switch (f.Kind) {
    case FailureKind::InOut:
      return PutIoMessage(out, f.Detail);
    case FailureKind::ZeroDivide:
      return out.Put("Floating point division by zero");
    case FailureKind::InvalidOp:
      return out.Put("Invalid floating point operation");
    case FailureKind::Overflow:
      return out.Put("Floating point overflow");
    case FailureKind::PointLimit:
      out.Put("Number of points ");
      out.PutDecimal(f.Detail);
      out.Put(" is above the limit of ");
      return out.PutDecimal(MaxPoints);
    case FailureKind::DegreeLimit:
      out.Put("Degree ");
      out.PutDecimal(f.Detail);
      out.Put(" is above the limit of ");
      return out.PutDecimal(MaxDegree);
  }
}

}  // namespace

const char* FailureClassName(FailureKind kind) {
  switch (kind) {
    case FailureKind::InOut:
      return "EInOutError";
    case FailureKind::ZeroDivide:
      return "EZeroDivide";
    case FailureKind::InvalidOp:
      return "EInvalidOp";
    case FailureKind::Overflow:
      return "EOverflow";
    case FailureKind::PointLimit:
    case FailureKind::DegreeLimit:
      return "ERangeError";
  }
  // Reached only by a kind outside the cases above. PutMessage writes nothing for such a kind, so
  // the report then ends after its first line.
  return "EInOutError";
}

ReportText FormatFailureReport(const ProgramFailure& failure, const char* module) {
  ReportWriter out;
  out.Put("Exception ");
  out.Put(FailureClassName(failure.Kind));
  out.Put(" in module ");
  out.Put(module, MaxModuleName);
  out.Put(" at ");
  out.PutHex8(failure.Place);
  out.Put(".\n");  // a single line feed between the two lines
  // Taken before the message is written, so that an unchanged length shows an empty one. Last()
  // alone would see the line feed there and put a lone full stop on the second line.
  const size_t messageStart = out.Text().Length;
  PutMessage(out, failure);
  // One full stop, unless the message is empty or already ends with one.
  if (out.Text().Length != messageStart && out.Last() != '.') out.Put('.');
  ReportText report = out.Text();
  report.MessageStart = messageStart < report.Length ? messageStart : report.Length;
  return report;
}

// SPDX-License-Identifier: MIT
// The whole dialogue, run in-process on the fuzzer's bytes as standard input,
// with the output collected in memory. Beyond "no crash", the shape of what
// was written is checked: the prompts in order, then one report line per
// coefficient; or, at any point after the first prompt, the two-line failure
// report as the last thing written, with a class and message that belong
// together and to the stage where the run stopped.
//
// Input layout: when the first byte is 0x80 or above it is a settings byte
// and the rest is standard input; otherwise every byte is standard input and
// the defaults hold (reads of 128 bytes, an ordinary sink, a plain end of
// input). The settings byte:
//   bits 0-2: the most bytes one read delivers: 1, 2, 3, 7, 16, 64, 127, 128;
//   bit 3:    standard output is a character device;
//   bits 4-6: what every read after the last byte gives: a plain end of input,
//             or the error code 2, 3, 4, 5, 100, 101 or 104.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "dialogue/buffer_streams.h"
#include "dialogue/outer_frame.h"
#include "fuzz/field_layout.h"
#include "fuzz/finding.h"
#include "solver/fit_workspace.h"

namespace {

struct Settings {
  size_t Chunk = Console::BlockSize;
  SinkKind Kind = SinkKind::Other;
  int32_t EndCode = 0;  // 0: a plain end of input
};

Settings ReadSettings(uint8_t byte) {
  static constexpr size_t chunks[8] = {1, 2, 3, 7, 16, 64, 127, 128};
  static constexpr int32_t endCodes[8] = {0, 2, 3, 4, 5, 100, 101, 104};
  Settings s;
  s.Chunk = chunks[byte & 7];
  s.Kind = (byte & 8) != 0 ? SinkKind::CharacterDevice : SinkKind::Other;
  s.EndCode = endCodes[(byte >> 4) & 7];
  return s;
}

constexpr const char* Module = "mnk";
const char* ModuleName(char*, size_t) {
  return Module;
}

const std::string Prompts[3] = {
    "Vvedite kol-vo tochek grafika\r\n",
    "Vvedite pari x i y\r\n",
    "Vvedite stepenb polinoma\r\n",
};

// The message of an I/O failure with the given code.
std::string IoMessage(int32_t code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// How far the normal output got before the end or the failure report.
struct Progress {
  int Prompts = 0;      // prompts written, in order
  int ReportLines = 0;  // well-formed report lines after the third prompt
};

// Reads the prompts and the report lines from the start of `out`, leaving
// `pos` just after them.
Progress ReadNormalOutput(const std::string& out, size_t& pos) {
  Progress p;
  for (const std::string& prompt : Prompts) {
    if (out.compare(pos, prompt.size(), prompt) != 0) return p;
    pos += prompt.size();
    ++p.Prompts;
  }
  // "a", the power right-aligned in two characters, "=", the field, CR LF.
  for (int k = 0; k <= 9; ++k) {
    const std::string head = std::string("a ") + static_cast<char>('0' + k) + "=";
    if (out.compare(pos, head.size(), head) != 0) return p;
    const size_t end = out.find("\r\n", pos + head.size());
    Require(end != std::string::npos, "a report line ends in CR LF");
    const auto field = ReadFieldLayout(out.substr(pos + head.size(), end - pos - head.size()));
    Require(field.has_value(), "a report line holds a field of the fixed or exponent form");
    Require(field->form == FieldLayout::Form::Fixed || field->form == FieldLayout::Form::Exponent,
            "a coefficient is finite");
    pos = end + 2;
    ++p.ReportLines;
  }
  return p;
}

// Checks the failure report that makes up all of `rest` against the stage the
// run had reached and the workspace it left.
void CheckFailureReport(const std::string& rest, const Progress& p, const FitWorkspace& w,
                        const Settings& settings) {
  static const std::regex report(
      "Exception ([A-Za-z]+) in module ([^\\r\\n]+) at [0-9A-F]{8}\\.\\n([^\\r\\n]*)\\.\\r\\n");
  static const std::regex pointLimit("Number of points (-?[0-9]+) is above the limit of 50");
  static const std::regex degreeLimit("Degree (-?[0-9]+) is above the limit of 5");
  std::smatch m;
  Require(std::regex_match(rest, m, report),
          "what follows the normal output is exactly one well-formed failure report");
  Require(m[2] == Module, "the report names the module");
  const std::string cls = m[1], message = m[3];
  Require(message.empty() || message.back() != '.', "the message gains exactly one full stop");
  // Report lines are written by statements that cannot fail here (the sink
  // takes every write and rendering a finite double does no faulting
  // arithmetic), so a failure comes before the first line or, from the final
  // wait, after the last.
  const bool afterReport = p.ReportLines > 0;
  if (cls == "EInOutError") {
    // A malformed number, or the read error that ends the input.
    const bool known = message == IoMessage(106) ||
                       (settings.EndCode != 0 && message == IoMessage(settings.EndCode));
    Require(known, "an I/O failure reports a malformed number or the read error");
    return;
  }
  Require(!afterReport, "only an I/O failure follows the report lines");
  std::smatch n;
  if (cls == "ERangeError") {
    if (std::regex_match(message, n, pointLimit)) {
      Require(p.Prompts == 1, "the point limit is refused before the second prompt");
      Require(n[1] == std::to_string(w.PointCount) && w.PointCount > MaxPoints,
              "the refused count is the count read, above 50");
      return;
    }
    Require(std::regex_match(message, n, degreeLimit), "a range error refuses a count or degree");
    Require(p.Prompts == 3, "the degree limit is refused after the third prompt");
    Require(n[1] == std::to_string(w.Degree) && w.Degree > MaxTerms - 1,
            "the refused degree is the degree read, above 5");
    return;
  }
  if (cls == "EOverflow") {
    Require(message == "Floating point overflow", "the overflow message");
    // A coordinate beyond the double range, or the solver.
    Require(p.Prompts >= 2, "an overflow comes after the second prompt");
    return;
  }
  if (cls == "EZeroDivide") {
    Require(message == "Floating point division by zero", "the division-by-zero message");
  } else {
    Require(cls == "EInvalidOp", "the class is one of the failure table");
    Require(message == "Invalid floating point operation", "the invalid-operation message");
  }
  Require(p.Prompts == 3, "a solver fault comes after the third prompt");
}

// Output to a character device is written at every line end; to anything
// else in blocks of 128 bytes, the rest once at the end.
void CheckWrites(const MemorySink& out, SinkKind kind) {
  size_t at = 0;
  for (size_t i = 0; i < out.writes.size(); ++i) {
    const size_t length = out.writes[i];
    Require(length > 0 && length <= Console::BlockSize, "writes hold 1 to 128 bytes");
    at += length;
    const bool full = length == Console::BlockSize;
    if (kind == SinkKind::Other) {
      Require(full || i + 1 == out.writes.size(), "only the last write is short");
    } else {
      Require(full || out.text.compare(at - 2, 2, "\r\n") == 0,
              "a short write to a character device ends at a line end");
    }
  }
  if (kind == SinkKind::CharacterDevice) {
    // Every line end is the end of a write.
    size_t boundary = 0, w = 0;
    for (size_t end = out.text.find("\r\n"); end != std::string::npos;
         end = out.text.find("\r\n", end + 2)) {
      while (w < out.writes.size() && boundary < end + 2) boundary += out.writes[w++];
      Require(boundary == end + 2, "each line end writes the pending output at once");
    }
  }
}

FitWorkspace Workspace;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Settings settings;
  if (size > 0 && data[0] >= 0x80) {
    settings = ReadSettings(data[0]);
    ++data;
    --size;
  }
  ChunkedSource in(std::string(reinterpret_cast<const char*>(data), size), settings.Chunk,
                   settings.EndCode);
  MemorySink out(settings.Kind), fallback;
  Console console(in, out);
  const int status = RunGuarded(console, Workspace, ModuleName, fallback);

  const std::string& text = out.text;
  Require(fallback.text.empty(), "nothing goes to the fallback while the sink takes the report");
  CheckWrites(out, settings.Kind);
  size_t pos = 0;
  const Progress p = ReadNormalOutput(text, pos);
  Require(p.Prompts >= 1, "the first prompt is written first");
  // Widened: a refused degree may be the largest 32-bit value.
  const int64_t expectedLines = Workspace.Degree < 0 ? 0 : int64_t{Workspace.Degree} + 1;
  Require(p.ReportLines == 0 || p.ReportLines == expectedLines,
          "the report has one line per coefficient");
  if (pos == text.size()) {
    Require(status == 0, "a run without a failure report ends with status 0");
    Require(p.Prompts == 3 && p.ReportLines == expectedLines,
            "a normal run writes the three prompts and Degree + 1 report lines");
    return 0;
  }
  Require(status == 1, "a run with a failure report ends with status 1");
  CheckFailureReport(text.substr(pos), p, Workspace, settings);
  return 0;
}

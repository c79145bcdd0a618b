// SPDX-License-Identifier: MIT
#include "dialogue/outer_frame.h"

#include "dialogue/driver.h"
#include "dialogue/failure_report.h"

namespace {

// Out of line, so that the room for the module name is taken from the stack
// only when a report is written.
[[gnu::noinline]] void Report(const ProgramFailure& failure, Console& console,
                              ModuleNameSource moduleName, ByteSink& fallback) {
  char room[ModuleNameRoom];
  const ReportText report = FormatFailureReport(failure, moduleName(room, sizeof room));
  // A code still pending (a fault in mid-statement) is superseded by the
  // failure; cleared, so that only the report's own writes are judged.
  console.IoStatus = 0;
  console.WriteLine(report.Text, report.Length);
  console.Flush();
  if (console.IoStatus == 0) return;
  static constexpr char lineEnd[2] = {'\r', '\n'};
  fallback.Write(reinterpret_cast<const uint8_t*>(report.Text), report.Length);
  fallback.Write(reinterpret_cast<const uint8_t*>(lineEnd), 2);
}

}  // namespace

int RunGuarded(Console& console, FitWorkspace& w, ModuleNameSource moduleName, ByteSink& fallback) {
  try {
    RunDialogue(console, w);
    return 0;
  } catch (const ProgramFailure& failure) {
    Report(failure, console, moduleName, fallback);
    return 1;
  }
}

// SPDX-License-Identifier: MIT
#include "dialogue/driver.h"

#include "dialogue/answers.h"
#include "dialogue/coefficient_report.h"
#include "extended/extended_real.h"
#include "solver/least_squares.h"

void RunDialogue(Console& console, FitWorkspace& w) {
  // 1. The arithmetic environment; the workspace starts all zero.
  PrepareArithmetic();
  w = FitWorkspace{};

  // 2. The three prompts and their answers.
  ReadAnswers(console, w, Prompts::Shown);

  // 3. The fit and its report.
  Solve(w);
  WriteCoefficientReport(console, w);

  // 4. Wait for one more line, then write out what is pending.
  console.SkipLine();
  console.CheckIo();
  console.Flush();
  console.CheckIo();
}

// SPDX-License-Identifier: MIT
#include "solver/least_squares.h"

#include "extended/extended_real.h"
#include "extended/unchecked_real.h"
#include "solver/phases.h"

namespace {

void Store(const NormalSystem& s, int terms, FitWorkspace& w) {
  for (int i = 1; i <= terms; ++i) {
    w.Rhs[i] = s.Rhs[i];
    for (int j = 1; j <= terms; ++j) w.Normal[i][j] = s.Normal[i][j];
  }
}

// Not inlined: every operation of the run completes inside this call, between
// the clearing and the reading of the fault record.
[[gnu::noinline]] void RunUnchecked(const FitWorkspace& w, int terms, NormalSystem& s) {
  RunPhases<UncheckedReal>(w, terms, s);
}

}  // namespace

bool SolveUnchecked(FitWorkspace& w) {
  const int terms = w.Degree + 1;  // 0 or less leaves every phase empty
  NormalSystem s;
  ClearFaultRecord();
  RunUnchecked(w, terms, s);
  if (FaultRecorded()) return false;
  Store(s, terms, w);
  return true;
}

void SolveChecked(FitWorkspace& w) {
  const int terms = w.Degree + 1;
  NormalSystem s;
  RunPhases<ExtendedReal>(w, terms, s);
  Store(s, terms, w);
}

void Solve(FitWorkspace& w) {
  if (!SolveUnchecked(w)) SolveChecked(w);
}

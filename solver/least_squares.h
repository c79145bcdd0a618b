// SPDX-License-Identifier: MIT
// The least-squares solver: normal equations, elimination, back substitution.
#pragma once

#include "solver/fit_workspace.h"

// Replaces Rhs[1..Degree+1] by the coefficients of the powers 0..Degree.
// Preconditions, not checked: Degree < MaxTerms and PointCount <= MaxPoints.
// The phases run in the unchecked arithmetic; when that records a fault they
// run again checked from the same inputs and raise the first fault.
void Solve(FitWorkspace& w);

// The two runs of Solve. The unchecked one stores Normal and Rhs and returns
// true when no fault was recorded; otherwise it returns false and leaves the
// workspace as it was. The checked one raises the first fault at its
// statement, leaving the workspace as it was, or stores the same results.
bool SolveUnchecked(FitWorkspace& w);
void SolveChecked(FitWorkspace& w);

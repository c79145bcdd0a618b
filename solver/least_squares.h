// SPDX-License-Identifier: MIT
// The least-squares solver: normal equations, elimination, back substitution.
#pragma once

#include <cstdint>

#include "extended/extended_real.h"
#include "solver/fit_workspace.h"

// base^e by right-to-left square-and-multiply, each product rounded.
ExtendedReal IntegerPower(ExtendedReal base, int32_t e);

// The power operation as the assembly uses it: x^0 = 1 for every x, 0^k = +0
// for k > 0, otherwise IntegerPower.
ExtendedReal RaisePower(double base, int32_t exponent);

// Replaces Rhs[1..Degree+1] by the coefficients of the powers 0..Degree.
// Preconditions, not checked: Degree < MaxTerms and PointCount <= MaxPoints.
// Runs fast and unchecked first; only when that meets a fault does it run
// SolveChecked, with the same results and the same first fault.
void Solve(FitWorkspace& w);

// The solve with every operation checked: each power evaluated afresh, each
// element its own sum, the first fault raised at the operation that met it.
void SolveChecked(FitWorkspace& w);

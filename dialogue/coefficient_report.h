// SPDX-License-Identifier: MIT
// The coefficient report: one line per coefficient of the fitted polynomial.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

// For k = 0..Degree: "a", k in two characters, "=", Rhs[k+1] in 15 characters
// with 8 decimals, each line followed by CheckIo. Nothing for a negative degree.
void WriteCoefficientReport(Console& console, const FitWorkspace& w);

// SPDX-License-Identifier: MIT
// The coefficient report: one line per coefficient of the fitted polynomial.
#pragma once

#include "dialogue/console.h"
#include "dialogue/render.h"
#include "solver/fit_workspace.h"

// A coefficient's field: 15 characters with 8 decimals.
inline constexpr int CoefficientFieldWidth = 15;
inline constexpr int CoefficientFieldDecimals = 8;

// The field of a coefficient, exactly as its report line shows it after "=".
Field CoefficientField(double value);

// For k = 0..Degree: "a", k in two characters, "=", the field of Rhs[k+1],
// each line followed by CheckIo. Nothing for a negative degree.
void WriteCoefficientReport(Console& console, const FitWorkspace& w);

// SPDX-License-Identifier: MIT
// The solver's fast run: the three phases in the unchecked arithmetic, on a
// copy of the normal system.
#pragma once

#include "extended/extended_bits.h"
#include "solver/fit_workspace.h"

// Solves as SolveChecked does and, when no fault was met, stores the same
// Normal and Rhs bit for bit and returns true. When a fault was met it
// returns false and leaves the workspace as it was, so that the checked run
// can start from the same inputs.
bool SolveUnchecked(FitWorkspace& w);

// The powers x^0 .. x^highest of one abscissa as the fast run forms them, so
// that they can be held against the checked run's, power for power.
inline constexpr int MaxPower = 2 * (MaxTerms - 1);
void UncheckedPowers(double x, int highest, ExtendedBits (&power)[MaxPower + 1]);

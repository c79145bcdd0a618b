// SPDX-License-Identifier: MIT
// Reads a dialogue input as mnk reads it, fits it as mnk fits it, and sets
// the result against the exact least-squares fit: the one Summary that every
// output form prints.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "view/input.h"
#include "view/summary.h"

// Fewer correct digits than this in any coefficient make the fit weak.
inline constexpr int TrustedDigits = 6;

// Reads the input only as far as mnk reads it.
Summary Summarise(ViewInput& input);

// The polynomial of the printed fields fits too far worse than the exact
// one: its residual sum of squares exceeds the exact one's by more than 1 %
// of it plus what rounding the ordinates to doubles alone can cause,
// points * (2^-53 * the largest |y|)^2 (so that an exact fit whose sum is at
// rounding level raises no alarm).
bool PrintedFitTooFar(const mpq_class& exactSquares, const mpq_class& printedSquares,
                      const std::vector<double>& y);

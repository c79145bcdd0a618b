// SPDX-License-Identifier: MIT
// Reads a dialogue input as mnk reads it, fits it as mnk fits it, and sets
// the result against the exact least-squares fit: the one Summary that every
// output form prints.
#pragma once

#include <cstdint>
#include <vector>

#include "view/input.h"
#include "view/summary.h"

// Fewer correct digits than this in any coefficient make the fit weak.
inline constexpr int TrustedDigits = 6;

// Reads the input only as far as mnk reads it.
Summary Summarise(ViewInput& input);

// SPDX-License-Identifier: MIT
// The facts of one input, in four steps: mnk's side (the input read as mnk
// reads it, fitted as mnk fits it), the exact side (the exact least-squares
// fit of the same points), the exact fit's statistics, and the advice (each
// proposal run through mnk's own code). The one Summary every output prints.
#pragma once

#include "view/input.h"
#include "view/summary.h"

// Reads the input only as far as mnk reads it.
Summary Summarise(ViewInput& input);

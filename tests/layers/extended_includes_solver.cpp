// SPDX-License-Identifier: MIT
// Must not build: the 80-bit arithmetic includes the solver above it.
#include "solver/fit_workspace.h"

// SPDX-License-Identifier: MIT
// Builds: the dialogue includes the solver and the arithmetic below it.
#include "extended/extended_real.h"
#include "solver/fit_workspace.h"

int LayerCheck() {
  return MaxPoints;
}

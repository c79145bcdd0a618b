// SPDX-License-Identifier: MIT
// The dialogue: three prompts and their answers, the fit, the report, the final wait.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

// Runs the whole dialogue on `console`, filling `w` (cleared first). Returns
// after the final wait with all output written; any failure is raised as a
// ProgramFailure.
void RunDialogue(Console& console, FitWorkspace& w);

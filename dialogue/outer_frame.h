// The outermost frame: runs the dialogue and turns a failure into exit status 1.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

// Runs the dialogue guarded; returns the exit status: 0 after the final wait,
// 1 after a failure, with the pending output written either way.
int RunGuarded(Console& console, FitWorkspace& w);

// SPDX-License-Identifier: MIT
// The outermost frame: runs the dialogue and reports the failure that ends it.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

// Runs the dialogue guarded and returns the exit status: 0 after the final
// wait; 1 after a failure, once the failure report has been written to the
// console after everything pending there, or, when the console cannot take
// it, to `fallback`. `moduleName` gives the name the report gives the
// program; it is asked only when a report is written.
using ModuleNameSource = const char* (*)();
int RunGuarded(Console& console, FitWorkspace& w, ModuleNameSource moduleName, ByteSink& fallback);

// SPDX-License-Identifier: MIT
// The outermost frame: runs the dialogue and reports the failure that ends it.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

// Runs the dialogue guarded and returns the exit status: 0 after the final
// wait; 1 after a failure, once the failure report has been written to the
// console after everything pending there, or, when the console cannot take
// it, to `fallback`. `moduleName` gives the name the report gives the
// program, in the room it is given or as a text of its own; it is asked only
// when a report is written.
inline constexpr size_t ModuleNameRoom = 4096;  // a whole path, on the report's stack
using ModuleNameSource = const char* (*)(char* room, size_t size);
int RunGuarded(Console& console, FitWorkspace& w, ModuleNameSource moduleName, ByteSink& fallback);

// SPDX-License-Identifier: MIT
// The reading steps of the dialogue: the count, the points and the degree,
// each answer after its prompt, into the workspace. Shared by mnk and by
// mnk-view, which reads the same bytes without writing the prompts.
#pragma once

#include "dialogue/console.h"
#include "solver/fit_workspace.h"

enum class Prompts : bool { Hidden, Shown };

// Fills PointCount, the points and Degree of `w` from the console, statement
// by statement, each ended by CheckIo. A count above MaxPoints or a degree
// above MaxDegree is refused right after its statement. Any failure is
// raised as a ProgramFailure.
void ReadAnswers(Console& console, FitWorkspace& w, Prompts prompts);

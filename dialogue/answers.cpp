// SPDX-License-Identifier: MIT
#include "dialogue/answers.h"

#include "dialogue/number_tokens.h"

namespace {

// Writes a prompt line when prompts are shown; its statement's CheckIo
// stays with the caller, so that a failure is placed at that prompt.
template <size_t N>
void Prompt(Console& console, Prompts prompts, const char (&text)[N]) {
  if (prompts == Prompts::Shown) console.WriteLine(text, N - 1);
}

}  // namespace

void ReadAnswers(Console& console, FitWorkspace& w, Prompts prompts) {
  // 1. The number of points; the rest of its line is discarded.
  Prompt(console, prompts, "Vvedite kol-vo tochek grafika");
  console.CheckIo();
  w.PointCount = ReadWholeNumber(console);
  console.SkipLine();
  console.CheckIo();
  if (w.PointCount > MaxPoints) RaiseFailure(FailureKind::PointLimit, w.PointCount);

  // 2. The points, a pair per group; the pair may span lines.
  Prompt(console, prompts, "Vvedite pari x i y");
  console.CheckIo();
  for (int p = 1; p <= w.PointCount; ++p) {
    w.PointX[p] = ReadRealDouble(console);
    w.PointY[p] = ReadRealDouble(console);
    console.SkipLine();
    console.CheckIo();
  }

  // 3. The degree.
  Prompt(console, prompts, "Vvedite stepenb polinoma");
  console.CheckIo();
  w.Degree = ReadWholeNumber(console);
  console.SkipLine();
  console.CheckIo();
  if (w.Degree > MaxDegree) RaiseFailure(FailureKind::DegreeLimit, w.Degree);
}

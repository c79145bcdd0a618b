#include "dialogue/driver.h"

#include "dialogue/coefficient_report.h"
#include "dialogue/number_tokens.h"
#include "solver/least_squares.h"

namespace {

template <size_t N>
void WriteLine(Console& console, const char (&text)[N]) {
  console.WriteLine(text, N - 1);
}

}  // namespace

void RunDialogue(Console& console, FitWorkspace& w) {
  // 1. The arithmetic environment; the workspace starts all zero.
  PrepareArithmetic();
  w = FitWorkspace{};

  // 2.-3. The number of points; the rest of its line is discarded.
  WriteLine(console, "Vvedite kol-vo tochek grafika");
  console.CheckIo();
  w.PointCount = ReadWholeNumber(console);
  console.SkipLine();
  console.CheckIo();
  if (w.PointCount > MaxPoints) RaiseFailure(FailureKind::PointLimit, w.PointCount);

  // 4.-5. The points, a pair per group; the pair may span lines.
  WriteLine(console, "Vvedite pari x i y");
  console.CheckIo();
  for (int p = 1; p <= w.PointCount; ++p) {
    w.PointX[p] = RoundToDouble(ReadRealNumber(console));
    w.PointY[p] = RoundToDouble(ReadRealNumber(console));
    console.SkipLine();
    console.CheckIo();
  }

  // 6.-7. The degree.
  WriteLine(console, "Vvedite stepenb polinoma");
  console.CheckIo();
  w.Degree = ReadWholeNumber(console);
  console.SkipLine();
  console.CheckIo();
  if (w.Degree > MaxTerms - 1) RaiseFailure(FailureKind::DegreeLimit, w.Degree);

  // 8.-9. The fit and its report.
  Solve(w);
  WriteCoefficientReport(console, w);

  // 10.-11. Wait for one more line, then write out what is pending.
  console.SkipLine();
  console.CheckIo();
  console.Flush();
  console.CheckIo();
}

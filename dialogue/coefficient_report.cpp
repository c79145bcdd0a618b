// SPDX-License-Identifier: MIT
#include "dialogue/coefficient_report.h"

#include "dialogue/render.h"

void WriteCoefficientReport(Console& console, const FitWorkspace& w) {
  for (int k = 0; k <= w.Degree; ++k) {
    const Field power = RenderInteger(k, 2);
    const Field value = RenderFixed(ExtendedReal::Widen(w.Rhs[k + 1]), 15, 8);
    console.Write("a", 1);
    console.Write(power.Text, power.Length);
    console.Write("=", 1);
    console.WriteLine(value.Text, value.Length);
    console.CheckIo();
  }
}

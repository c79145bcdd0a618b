// SPDX-License-Identifier: MIT
#include "dialogue/coefficient_report.h"

// Formats the coefficients as text lines, lowest power first, and ends each with CheckIo, so an
// output error already pending stops the report before the next line is built.
Field CoefficientField(double value) {
  return RenderFixed(ExtendedReal::Widen(value), CoefficientFieldWidth, CoefficientFieldDecimals);
}

void WriteCoefficientReport(Console& console, const FitWorkspace& w) {
  for (int k = 0; k <= w.Degree; ++k) {
    const Field power = RenderInteger(k, 2);
    const Field value = CoefficientField(w.Rhs[k + 1]);
    console.Write("a", 1);
    console.Write(power.Text, power.Length);
    console.Write("=", 1);
    console.WriteLine(value.Text, value.Length);
    console.CheckIo();
  }
}

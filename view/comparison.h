// SPDX-License-Identifier: MIT
// mnk's fit of a set of points set beside the exact least-squares fit of the
// same points: mnk's own solver and coefficient report, the exact solution,
// and per coefficient the digits of mnk's double and of its printed field.
// Also the reading of a dialogue text by mnk's own reading code, so that a
// proposal is judged on what mnk makes of the text a user would type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogue/console.h"
#include "extended/program_failure.h"
#include "solver/fit_workspace.h"
#include "view/accuracy.h"
#include "view/exact_fit.h"
#include "view/summary.h"

using Points = std::vector<double>;
using Rationals = std::vector<mpq_class>;

// mnk's own fit of a workspace: its solver, then its coefficient report,
// from which the fields are taken as printed.
struct MnkFit {
  std::optional<ProgramFailure> Failure;
  std::vector<std::string> Fields;
  std::vector<double> Coefficients;
};

// mnk's fit and the exact one of the same points and degree, side by side.
struct Comparison {
  MnkFit Mnk;
  std::optional<Rationals> Exact;  // none when the exact system is singular
  WholeSystem System;
  std::vector<CoefficientRow> Rows;  // when mnk solved
  int Weakest = MaxDigits;           // digits of mnk's doubles
  int WeakestPrinted = MaxDigits;    // digits of the printed fields
  bool FieldsCorrect = true;
};

FitWorkspace Workspace(const Points& x, const Points& y, int degree);
Comparison Compare(const FitWorkspace& w, const Points& x, const Points& y);

// mnk's fit is complete, the exact one exists, and a coefficient has fewer
// than TrustedDigits correct digits or a printed field is wrong.
bool Weak(const Comparison& c);

// The values of the printed fields, exactly.
Rationals PrintedValues(const Comparison& c);

// The residual figures of a polynomial at `count` points, from its exact
// residuals, rounded for showing.
ResidualFigures Figures(const ExactResiduals& r, size_t count);
Rationals ToRationals(const Points& values);

// Keeps the text of every real number token the console takes.
class TokenLog final : public Console::RealTokenWatcher {
 public:
  void Taken(const uint8_t* bytes, size_t length) override {
    Tokens.emplace_back(reinterpret_cast<const char*>(bytes), length);
  }
  std::vector<std::string> Tokens;
};

// A dialogue text read by mnk's reading code and fitted as mnk fits it,
// beside the exact fit of the points it stores.
struct TextFit {
  std::optional<ProgramFailure> ReadingFailure;
  Points X, Y;
  int Degree = 0;
  std::optional<Comparison> Fit;  // when the reading succeeded
};
TextFit FitText(const std::string& dialogue);

// SPDX-License-Identifier: MIT
// mnk's side of a fit and the exact side beside it: a dialogue read by mnk's
// own reading code, mnk's own solver and coefficient fields, the exact
// solution of the same points, and per coefficient the digits of mnk's
// double and of its printed field. The input's own fit and every proposal's
// are read and fitted here, the same way.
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

class ViewInput;

// A dialogue as mnk reads it, without the prompts: the workspace's answers,
// or the failure that ended the reading, with the first malformed token,
// whose place the input keeps.
struct MnkReading {
  std::optional<ProgramFailure> Failure;
  int32_t PointCount = 0, Degree = 0;
  Points X, Y;                      // the stored points, PointCount of them when it is above 0
  std::vector<std::string> Tokens;  // every real token as typed, in order
  Token Malformed{{}, 0, 0};        // the first malformed token (Length 0: none)
};
MnkReading ReadAsMnk(ViewInput& input);

// mnk's own fit of the points: its solver, and each coefficient's field as
// its report prints it.
struct MnkFit {
  std::optional<ProgramFailure> Failure;
  std::vector<std::string> Fields;
  std::vector<double> Coefficients;
};

// mnk's fit and the exact one of the same points and degree, side by side.
struct FitPair {
  MnkFit Mnk;
  ScaledPoints Scaled;             // the points as whole numbers, for every exact figure
  std::optional<Rationals> Exact;  // none when the exact system is singular
  WholeSystem System;
  std::vector<CoefficientRow> Rows;  // when mnk solved
  int Weakest = MaxDigits;           // digits of mnk's doubles
  int WeakestPrinted = MaxDigits;    // digits of the printed fields
  bool FieldsCorrect = true;
};
FitPair FitBeside(const MnkReading& reading);

// mnk's fit is complete, the exact one exists, and the fit is weak (WeakFit).
bool Weak(const FitPair& c);

// The values of the printed fields, exactly.
Rationals PrintedValues(const FitPair& c);

// The residual figures of a polynomial at `count` points, from its exact
// residuals, rounded for showing.
ResidualFigures Figures(const ExactResiduals& r, size_t count);
Rationals ToRationals(const Points& values);

// A dialogue text read as mnk reads it and, when the reading succeeds,
// fitted beside the exact fit of the points it stores.
struct TextFit {
  MnkReading Reading;
  std::optional<FitPair> Fit;
};
TextFit FitText(const std::string& dialogue);

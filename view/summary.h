// SPDX-License-Identifier: MIT
// The facts of one input, found once: numbers, enumerations and optional
// values, with no English in them. The only texts are mnk's own (a field as
// it prints it, its failure report's class and message) and a token's bytes
// as typed. The judgement (assess.h) decides from these what holds, the
// words (words.h) say it, and every output form prints them.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extended/program_failure.h"

// One coefficient: mnk's value against the exact least-squares one.
struct CoefficientRow {
  int Power = 0;
  std::string Field;          // the text after "a k=", exactly as mnk prints it
  double Mnk = 0;             // the double mnk computes
  bool HaveExact = false;     // false when the exact system is singular
  double Exact = 0;           // the exact coefficient rounded to the nearest double
  mpq_class ExactValue;       // the exact coefficient itself
  std::string ExactField;     // the exact value's field, rendered as mnk renders its own
  bool IsExact = false;       // mnk's double equals the exact coefficient
  int Digits = 0;             // correct significant digits, 0 to 17 (17: exact or more)
  double AbsoluteError = 0;   // |mnk - exact|, rounded to a double
  bool FieldCorrect = false;  // Field == ExactField
  int PrintedDigits = 0;      // correct significant digits of the field's decimal value
};

// The statistics of one coefficient of the exact fit; absent where they do
// not exist (no degrees of freedom; t and p of an exact fit).
struct CoefficientStatistics {
  std::optional<double> StandardError, T, P;
};

// The statistics of the exact fit.
struct FitStatistics {
  long Df = 0;  // points less coefficients
  std::optional<double> ResidualStandardError, RSquared, AdjustedRSquared;
  std::optional<double> F, FP;                      // on (degree, Df)
  std::vector<CoefficientStatistics> Coefficients;  // power order
  bool OrdinatesDiffer = false;                     // not every ordinate is the same
  bool ExactlyFits = false;                         // the residual sum of squares is exactly 0
};

// How well a polynomial fits the points, evaluated exactly, then rounded.
struct ResidualFigures {
  mpq_class Squares;  // the residual sum of squares, exactly
  double SumOfSquares = 0;
  double RootMeanSquare = 0;
  std::optional<double> RSquared;  // none when every ordinate is the same
  double LargestAbsolute = 0;
  int LargestAt = 0;  // the point (from 1) with the largest residual
};

// A failure of mnk on this input, as mnk reports it.
struct FailureFacts {
  std::string Class;    // e.g. "EInOutError"
  std::string Message;  // the report's second line, e.g. "Invalid numeric input."
  FailureKind Kind = FailureKind::InOut;
  int32_t Detail = 0;         // the I/O code or the refused number
  bool WhileReading = false;  // the reading failed, not the solver
  // For a malformed number: where it stands (from 1, lines ended as mnk
  // ends them) and its bytes as typed.
  bool HaveToken = false;
  int Line = 0, Column = 0;
  std::string Token;
};

// The same fit with the abscissas centred, offered when the fit is weak.
// Its figures are mnk's on the dialogue text Input.
struct CentredRetry {
  double Mean = 0;  // the mean of the abscissas, rounded to a double
  int WeakestDigits = 0;
  bool FieldsCorrect = false;
  std::vector<CoefficientRow> Coefficients;  // of the polynomial in (x - Mean)
  std::string Input;                         // the dialogue, each x - Mean as mnk reads it back
};

// The same fit with the abscissas (and the ordinates) times powers of ten,
// offered when the printed fields lose digits. The coefficients map back as
// a_k = scaled_k * XScale^k / YScale. Its figures are mnk's on Input.
struct RescaledRetry {
  int XPower = 0, YPower = 0;  // XScale = 10^XPower, YScale = 10^YPower
  double XScale = 1, YScale = 1;
  int WeakestDigits = 0;  // of mnk's doubles against the exact fit of the scaled points
  int WeakestPrintedDigits = 0;
  std::vector<CoefficientRow> Coefficients;  // of the scaled fit
  std::string Input;  // the dialogue, each token with its decimal point moved
};

// A lower degree, offered when the fit is weak and the data allow it.
struct LowerDegree {
  int Degree = 0;
  double P = 0;  // of the partial F test that the dropped terms are jointly zero
  std::vector<CoefficientRow> Coefficients;  // mnk's fit of that degree
  std::string Input;                         // the dialogue with that degree
};

struct Summary {
  int32_t PointCount = 0;     // as read (may be 0 or less)
  int32_t Degree = 0;         // as read; 0 when it was not
  bool DegreeRead = true;     // false when mnk refused the count before the degree
  std::vector<double> X, Y;   // the stored points, PointCount of them (none if 0 or less)
  int DistinctAbscissas = 0;  // +0 and -0 are one

  bool Solved = false;                       // mnk got as far as its coefficients
  std::vector<CoefficientRow> Coefficients;  // power order, when solved
  std::vector<mpq_class> Exact;              // the exact coefficients, empty when singular
  std::vector<double> ExactCoefficients;     // their nearest doubles
  bool Singular = false;                     // the exact normal matrix has no inverse
  std::optional<double> Condition;           // 1-norm condition number of the normal matrix
  std::optional<ResidualFigures> MnkFit, ExactFit;
  std::optional<ResidualFigures> PrintedFit;  // the polynomial of the printed fields
  std::optional<FitStatistics> Statistics;    // of the exact fit, when it exists
  std::vector<double> MnkResiduals;           // y - p(x) per point, for mnk's polynomial

  std::optional<FailureFacts> Failure;
  // Over the coefficients, when solved (17 when there are none): the least
  // Digits and PrintedDigits, and whether every field is right.
  int WeakestDigits = 17;
  int WeakestPrintedDigits = 17;
  bool AllFieldsCorrect = true;
  std::optional<CentredRetry> Centred;
  std::optional<RescaledRetry> Rescaled;
  std::optional<LowerDegree> Lower;
};

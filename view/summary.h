// SPDX-License-Identifier: MIT
// The summary of one input, computed once and handed to every output form
// (text, JSON, terminal plot, SVG); the output forms compute nothing of
// their own beyond drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One coefficient: mnk's value against the exact least-squares one.
struct CoefficientRow {
  int Power = 0;
  std::string Field;          // the text after "a k=", exactly as mnk prints it
  double Mnk = 0;             // the double mnk computes
  bool HaveExact = false;     // false when the exact system is singular
  double Exact = 0;           // the exact coefficient rounded to the nearest double
  std::string ExactText;      // the exact coefficient to 17 significant digits
  std::string ExactField;     // the exact value's field, rendered as mnk renders its own
  bool IsExact = false;       // mnk's double equals the exact coefficient
  int Digits = 0;             // correct significant digits, 0 to 17 (17: exact or more)
  double AbsoluteError = 0;   // |mnk - exact|, rounded to a double
  bool FieldCorrect = false;  // Field == ExactField
};

// How well a polynomial fits the points, evaluated exactly, then rounded.
struct ResidualFigures {
  double SumOfSquares = 0;
  double RootMeanSquare = 0;
  std::optional<double> RSquared;  // none when every ordinate is the same
  double LargestAbsolute = 0;
  int LargestAt = 0;  // the point (from 1) with the largest residual
};

// A failure of mnk on this input, as mnk reports it, with its explanation.
struct FailureFacts {
  std::string Class;        // e.g. "EInOutError"
  std::string Message;      // the report's second line, e.g. "Invalid numeric input."
  std::string Explanation;  // in plain words
  // For a malformed number: where it stands (from 1, lines ended as mnk
  // ends them) and its text.
  bool HaveToken = false;
  int Line = 0, Column = 0;
  std::string Token;
};

// The same fit with the abscissas centred, offered when the fit is weak.
struct CentredRetry {
  double Mean = 0;  // the mean of the abscissas, rounded to a double
  int WeakestDigits = 0;
  bool FieldsCorrect = false;
  std::vector<CoefficientRow> Coefficients;  // of the polynomial in (x - Mean)
};

struct Summary {
  int32_t PointCount = 0;    // as read (may be 0 or less)
  int32_t Degree = 0;        // as read
  std::vector<double> X, Y;  // the stored points, PointCount of them (none if 0 or less)

  bool Solved = false;                       // mnk got as far as its coefficients
  std::vector<CoefficientRow> Coefficients;  // power order, when solved
  std::vector<double> ExactCoefficients;     // nearest doubles, empty when singular
  bool Singular = false;                     // the exact normal matrix has no inverse
  std::optional<double> Condition;           // 1-norm condition number of the normal matrix
  std::optional<ResidualFigures> MnkFit, ExactFit;
  std::vector<double> MnkResiduals;  // y - p(x) per point, for mnk's polynomial

  std::optional<FailureFacts> Failure;
  int WeakestDigits = 17;  // over the coefficients, when solved
  int WeakestPrintedDigits = 17;
  bool AllFieldsCorrect = true;
  std::optional<CentredRetry> Centred;
  std::optional<int> SaferDegree;  // the highest lower degree with 6 or more digits
  std::string Verdict;             // plain words
  std::string VerdictWord;
};

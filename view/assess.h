// SPDX-License-Identifier: MIT
// The judgement of one summary: every predicate the outputs need, decided
// once, as data. The words (words.h) say it in English; the printers show
// the summary and this judgement and decide nothing themselves.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "view/summary.h"

// The words and the JSON codes of these enumerations are tables in their
// order (words.cpp, json_report.cpp): a new value goes last there too.

// The verdict in one word: trusted, weak, singular, fails or refused.
enum class VerdictWord { Trusted, Weak, Singular, Fails, Refused };

// What the verdict speaks of.
enum class VerdictCase {
  ReadingFails,    // mnk fails while reading the input
  SolverFails,     // mnk fails in its solver and prints no coefficients
  NoCoefficients,  // a negative degree: mnk prints none
  Singular,        // mnk prints coefficients, but the exact system has no solution
  Judged           // mnk's coefficients set against the exact ones
};

// Why mnk fails.
enum class FailureCause {
  ReadError,          // reading failed with an I/O code
  MalformedNumber,    // a token that is not a number mnk reads
  TooManyPoints,      // a count above MaxPoints
  DegreeTooHigh,      // a degree above MaxDegree
  NumberBeyondRange,  // a number of the input beyond the double range
  SolverOverflow,     // a power sum or an elimination step beyond the double range
  SingularPivot,      // a zero pivot, and the exact system is singular too
  RoundedPivot        // a zero pivot of rounding: the exact system is regular
};

// Why the printed fields cannot be used as they stand.
enum class WarningCode {
  PrintedFitTooFar,      // the printed polynomial fits worse than rounding explains
  SignificantFieldLoses  // a significant coefficient keeps fewer than 2 digits in its field
};
struct PrintedWarning {
  WarningCode Code = WarningCode::PrintedFitTooFar;
  int Power = 0;   // SignificantFieldLoses: the coefficient
  double P = 0;    //   its p value
  int Digits = 0;  //   and the digits its field keeps
};

// Why figures of the statistics do not exist, in the order they are said.
enum class Absence {
  EqualOrdinates,      // no R² or adjusted R²
  NoDegreesOfFreedom,  // no standard errors, t, p, residual standard error, adjusted R², F
  ExactFit,            // every standard error 0; no t, p or F
  DegreeZero           // no F
};

// Which proposal --write-advice writes: the first the verdict offers.
enum class Proposal { Centred, Rescaled, Lower };

struct Assessment {
  VerdictCase Case = VerdictCase::Judged;
  VerdictWord Word = VerdictWord::Trusted;
  std::optional<FailureCause> Cause;  // when mnk fails
  bool DigitsKnown = false;           // mnk solved and the exact fit exists
  bool Weak = false;                  // Judged, and WeakFit of the weakest digits and the fields
  // The lowest power among the coefficients with the fewest correct digits,
  // of mnk's doubles and of the printed fields.
  size_t WeakestCoefficient = 0, WeakestField = 0;
  bool FieldsLoseDigits = false;  // Judged, and a printed field keeps fewer than TrustedDigits
  std::vector<int> WrongFields;   // the powers whose printed field is not the exact value's
  std::vector<PrintedWarning> Warnings;
  std::vector<Absence> Absent;
  std::optional<Proposal> FirstProposal;
};

Assessment Assess(const Summary& s);

// The polynomial of the printed fields fits too far worse than the exact
// one: its residual sum of squares exceeds the exact one's by more than 1 %
// of it plus what rounding the ordinates to doubles alone can cause,
// points * (2^-53 * the largest |y|)^2 (so that an exact fit whose sum is at
// rounding level raises no alarm).
bool PrintedFitTooFar(const mpq_class& exactSquares, const mpq_class& printedSquares,
                      const std::vector<double>& y);

// The dialogue text of a proposal of the summary.
const std::string& ProposalInput(const Summary& s, Proposal p);

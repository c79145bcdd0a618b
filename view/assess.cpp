// SPDX-License-Identifier: MIT
#include "view/assess.h"

#include <algorithm>

#include "view/rational.h"
#include "view/thresholds.h"

namespace {

// An optional token decides between the two InOut causes. The default branch takes the remaining
// kinds, and the order of its tests matters: a failure while reading is charged to the input's
// number even when its kind is Overflow, so SolverOverflow is left for overflows after reading.
FailureCause CauseOf(const FailureFacts& f, const Summary& s) {
  switch (f.Kind) {
    case FailureKind::InOut:
      return f.HaveToken ? FailureCause::MalformedNumber : FailureCause::ReadError;
    case FailureKind::PointLimit:
      return FailureCause::TooManyPoints;
    case FailureKind::DegreeLimit:
      return FailureCause::DegreeTooHigh;
    default:
      if (f.WhileReading) return FailureCause::NumberBeyondRange;
      if (f.Kind == FailureKind::Overflow) return FailureCause::SolverOverflow;
      // What remains is a pivot failure; the exact system tells a truly singular matrix from a
      // pivot that only rounding made zero.
      return s.Singular ? FailureCause::SingularPivot : FailureCause::RoundedPivot;
  }
}

// The lowest power among the coefficients with the fewest digits.
size_t Weakest(const std::vector<CoefficientRow>& rows, bool printed) {
  // The strict comparison keeps the first of equals: digits 9, 5, 5 give index 1. Empty rows give
  // 0, which is then no valid index.
  size_t weakest = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const int d = printed ? rows[k].PrintedDigits : rows[k].Digits;
    if (d < (printed ? rows[weakest].PrintedDigits : rows[weakest].Digits)) weakest = k;
  }
  return weakest;
}

// The printed polynomial fits too far worse, or a coefficient that is
// significant keeps fewer than 2 digits in its field.
std::vector<PrintedWarning> Warnings(const Summary& s) {
  std::vector<PrintedWarning> warnings;
  // Each part tested here is dereferenced below.
  if (!s.Solved || !s.ExactFit || !s.PrintedFit || !s.Statistics) return warnings;
  if (PrintedFitTooFar(s.ExactFit->Squares, s.PrintedFit->Squares, s.Y))
    warnings.push_back({WarningCode::PrintedFitTooFar, 0, 0, 0});
  for (const CoefficientRow& row : s.Coefficients) {
    // Power serves as the index into the statistics, so both must count coefficients from power 0.
    const std::optional<double>& p = s.Statistics->Coefficients[static_cast<size_t>(row.Power)].P;
    // A coefficient without a p value raises no warning, nor does one whose p equals the level
    // exactly.
    if (!p || *p >= SignificanceLevel || row.PrintedDigits >= 2) continue;
    warnings.push_back({WarningCode::SignificantFieldLoses, row.Power, *p, row.PrintedDigits});
  }
  return warnings;
}

// In the order they are said; with no degrees of freedom the rest goes without saying.
std::vector<Absence> Absent(const FitStatistics& st) {
  std::vector<Absence> absent;
  if (!st.OrdinatesDiffer) absent.push_back(Absence::EqualOrdinates);
  // The early return hides ExactFit and DegreeZero even where they hold; only EqualOrdinates can
  // stand beside this entry.
  if (st.Df <= 0) {
    absent.push_back(Absence::NoDegreesOfFreedom);
    return absent;
  }
  if (st.ExactlyFits) absent.push_back(Absence::ExactFit);
  if (st.Coefficients.size() == 1) absent.push_back(Absence::DegreeZero);
  return absent;
}

// The first match wins, so a failure hides a negative degree or a singular system. Degree -1 asks
// for zero terms and gives NoCoefficients.
VerdictCase CaseOf(const Summary& s) {
  if (s.Failure)
    return s.Failure->WhileReading ? VerdictCase::ReadingFails : VerdictCase::SolverFails;
  if (s.Degree + 1 <= 0) return VerdictCase::NoCoefficients;
  if (s.Singular) return VerdictCase::Singular;
  return VerdictCase::Judged;
}

// Reads Cause and Warnings from the assessment, so both must be filled before the call. Singular
// is tested before Failure: a solver failure on a singular system has the word Singular although
// its case is SolverFails.
VerdictWord WordOf(const Summary& s, const Assessment& a) {
  if (a.Cause == FailureCause::TooManyPoints || a.Cause == FailureCause::DegreeTooHigh)
    return VerdictWord::Refused;
  if (s.Singular) return VerdictWord::Singular;
  if (s.Failure) return VerdictWord::Fails;
  const bool trusted = !WeakFit(s.WeakestDigits, s.AllFieldsCorrect) && a.Warnings.empty();
  return trusted ? VerdictWord::Trusted : VerdictWord::Weak;
}

}  // namespace

bool PrintedFitTooFar(const mpq_class& exactSquares, const mpq_class& printedSquares,
                      const std::vector<double>& y) {
  mpq_class largest = 0;
  // The template argument is spelled out because abs of a GMP rational yields an expression type,
  // which std::max could not match with mpq_class.
  for (double v : y) largest = std::max<mpq_class>(largest, abs(ToRational(v)));
  mpq_class rounding = largest;  // 2^-53 |y|max: what rounding an ordinate can move it
  mpq_div_2exp(rounding.get_mpq_t(), rounding.get_mpq_t(), 53);
  // For example, an exact sum of 0 with 4 points and a largest |y| of 2^53 gives rounding 1 and
  // allowance 4: a printed sum of 4 passes, 5 does not.
  const mpq_class allowance =
      exactSquares / 100 + rounding * rounding * static_cast<unsigned long>(y.size());
  return printedSquares - exactSquares > allowance;
}

Assessment Assess(const Summary& s) {
  Assessment a;
  // 1. What the verdict speaks of, and why mnk fails.
  a.Case = CaseOf(s);
  if (s.Failure) a.Cause = CauseOf(*s.Failure, s);
  a.DigitsKnown = s.Solved && !s.Singular;
  // 2. mnk's coefficients against the exact ones, and their fields.
  if (a.Case == VerdictCase::Judged) {
    a.Weak = WeakFit(s.WeakestDigits, s.AllFieldsCorrect);
    a.FieldsLoseDigits = s.WeakestPrintedDigits < TrustedDigits;
    a.WeakestCoefficient = Weakest(s.Coefficients, false);
    a.WeakestField = Weakest(s.Coefficients, true);
    for (const CoefficientRow& row : s.Coefficients)
      if (!row.FieldCorrect) a.WrongFields.push_back(row.Power);
  }
  // Must come before WordOf, since one warning is enough to turn Trusted into Weak.
  a.Warnings = Warnings(s);
  if (s.Statistics) a.Absent = Absent(*s.Statistics);
  // 3. The verdict in a word, and the proposal to write.
  a.Word = WordOf(s, a);
  // The order is the preference: a centred proposal wins over the others, and with none of the
  // three FirstProposal stays empty.
  if (s.Centred)
    a.FirstProposal = Proposal::Centred;
  else if (s.Rescaled)
    a.FirstProposal = Proposal::Rescaled;
  else if (s.Lower)
    a.FirstProposal = Proposal::Lower;
  return a;
}

// The summary must hold the proposal asked for, as FirstProposal ensures when it is set. The
// result refers to the proposal's own text and is valid only as long as that lives.
const std::string& ProposalInput(const Summary& s, Proposal p) {
  switch (p) {
    case Proposal::Centred:
      return s.Centred->Input;
    case Proposal::Rescaled:
      return s.Rescaled->Input;
    default:
      return s.Lower->Input;
  }
}

// SPDX-License-Identifier: MIT
// The thresholds by which a fit is judged: the same for the input's own fit
// and for every proposal's, so that the advice promises what the verdict
// then says.
#pragma once

// Fewer correct digits than this in any coefficient make the fit weak.
inline constexpr int TrustedDigits = 6;

// The level below which a test calls terms significant.
inline constexpr double SignificanceLevel = 0.05;

// A fit of mnk's is weak when a coefficient keeps fewer than TrustedDigits
// correct digits or a printed field is not the exact value's.
inline bool WeakFit(int weakestDigits, bool fieldsCorrect) {
  return weakestDigits < TrustedDigits || !fieldsCorrect;
}

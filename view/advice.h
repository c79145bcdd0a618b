// SPDX-License-Identifier: MIT
// Advice for a fit that cannot be used as it stands: the abscissas centred,
// the points rescaled by powers of ten, a lower degree. Each proposal is a
// dialogue text a user can feed to mnk, each token as a user would type it,
// and is judged by what mnk's own reading, solver and report make of that
// text, so that mnk prints on it exactly the fields the advice promises.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/mnk_fit.h"
#include "view/summary.h"

// What the advice starts from: the input as read, and its exact fit.
struct AdviceInput {
  Points X, Y;
  // The real tokens as typed, a pair per point; "0" where the input ended
  // before a number, which mnk reads as 0.
  std::vector<std::string> XTokens, YTokens;
  int Degree = 0;
  Rationals Exact;         // the exact coefficients
  mpq_class SumOfSquares;  // of the exact fit's residuals
  ScaledPoints Scaled;     // the points as whole numbers
};

// The real token times 10^places, written by moving its decimal point
// (zeros added as needed, the exponent part kept); empty when the result
// would be longer than a token may be.
std::string MovedPoint(const std::string& token, int places);

// The shortest decimal text (at most 30 significant digits) that mnk's
// reading turns back into exactly v; empty when there is none.
std::string ReadBackText(double v);

// A dialogue input: the count, one line per point, the degree and the empty
// line mnk waits for; LF line ends.
std::string DialogueText(const std::vector<std::string>& x, const std::vector<std::string>& y,
                         int degree);

// Each proposal, or none when it does not apply or does not help: centring
// needs a mean other than 0; rescaling must give every printed field
// TrustedDigits or more digits and mnk a fit that is not weak; a lower
// degree must drop terms that are jointly not significant (partial F test of
// the exact fits, at SignificanceLevel) and be fitted by mnk without weakness.
std::optional<CentredRetry> TryCentred(const AdviceInput& in);
std::optional<RescaledRetry> TryRescaled(const AdviceInput& in);
std::optional<LowerDegree> TryLowerDegree(const AdviceInput& in);

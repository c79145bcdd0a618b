// SPDX-License-Identifier: MIT
#include "view/verdict_text.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "view/accuracy.h"
#include "view/analysis.h"
#include "view/rational.h"

namespace {

// Turns a finished Summary into English: one sentence chain for the verdict on a fit, and one word
// that grades it. FitVerdict first deals with fits that have no coefficients or no unique
// solution, then reports the accuracy of mnk's doubles and printed fields, then appends whichever
// remedies the summary carries. The helpers return fragments, and those for the remedies begin
// with a space so that they can follow a full stop. VerdictWord does not read the text; it grades
// from the same summary fields. Nothing is kept between calls.
std::string DigitsText(int digits) {
  return std::to_string(digits) + (digits == 1 ? " correct digit" : " correct digits");
}

// "a 0", "a 0 and a 1", "a 0, a 1 and a 2".
std::string PowerList(const std::vector<int>& powers) {
  std::string text;
  for (size_t i = 0; i < powers.size(); ++i) {
    if (i != 0) text += i + 1 == powers.size() ? " and " : ", ";
    text += PowerName(static_cast<size_t>(powers[i]));
  }
  return text;
}

// "15, 16, 15 and 0 correct digits (a 0 to a 3)", of mnk's doubles or of the fields.
std::string DigitsPerPower(const std::vector<CoefficientRow>& rows, bool printed) {
  const auto digits = [&](const CoefficientRow& r) { return printed ? r.PrintedDigits : r.Digits; };
  if (rows.size() == 1) return DigitsText(digits(rows[0])) + " (a 0)";
  std::string text;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k != 0) text += k + 1 == rows.size() ? " and " : ", ";
    text += std::to_string(digits(rows[k]));
  }
  return text + " correct digits (a 0 to " + PowerName(rows.size() - 1) + ")";
}

// "0.00673566, 7.32059160 and -0.03160819": the fields without their blanks.
std::string FieldList(const std::vector<CoefficientRow>& rows) {
  std::string text;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k != 0) text += k + 1 == rows.size() ? " and " : ", ";
    const size_t start = rows[k].Field.find_first_not_of(' ');
    // A field of blanks alone gives npos, and substr(npos) would throw; starting at 0 keeps such a
    // field whole.
    text += rows[k].Field.substr(start == std::string::npos ? 0 : start);
  }
  return text;
}

std::string Short(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2g", v);
  return text;
}

// The lowest power among the coefficients with the fewest digits.
size_t Weakest(const std::vector<CoefficientRow>& rows, bool printed) {
  size_t weakest = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const int d = printed ? rows[k].PrintedDigits : rows[k].Digits;
    if (d < (printed ? rows[weakest].PrintedDigits : rows[weakest].Digits)) weakest = k;
  }
  return weakest;
}

std::string Accuracy(const Summary& s) {
  std::string verdict = s.WeakestDigits == MaxDigits
                            ? "every coefficient mnk computes is right to all 17 digits"
                            : "the weakest coefficient, " +
                                  PowerName(Weakest(s.Coefficients, false)) + ", has " +
                                  DigitsText(s.WeakestDigits);
  std::vector<int> wrong;
  for (const CoefficientRow& row : s.Coefficients)
    if (!row.FieldCorrect) wrong.push_back(row.Power);
  if (wrong.empty()) return verdict + "; every printed field is right.";
  return verdict + "; the printed field" + std::string(wrong.size() == 1 ? " of " : "s of ") +
         PowerList(wrong) + (wrong.size() == 1 ? " is wrong." : " are wrong.");
}

std::string Centred(const CentredRetry& c) {
  const std::string mean = SignificantText(ToRational(c.Mean), MaxDigits);
  return " Centre the abscissas: fit x - " + mean + " (their mean) instead of x; mnk then gets " +
         DigitsPerPower(c.Coefficients, false) +
         (c.FieldsCorrect ? ", every printed field right" : "") +
         ", and its coefficients are those of the polynomial in (x - " + mean + ").";
}

// A power of 0 means a factor of 1, and that axis is left out of both the instruction and the way
// back. The digits quoted are those of the printed fields, since these are what the reader maps
// back.
std::string Rescaled(const RescaledRetry& r) {
  const std::string x = SignificantText(PowerOfTen(r.XPower), MaxDigits);
  const std::string y = SignificantText(PowerOfTen(r.YPower), MaxDigits);
  std::string scaling = r.XPower != 0 ? "the abscissas by " + x : "";
  if (r.YPower != 0)
    scaling += (scaling.empty() ? "" : " and ") + std::string("the ordinates by ") + y;
  // With c and d the factors of x and y, d*y = sum of b_k * (c*x)^k, hence a_k = b_k * c^k / d.
  // For c = 0.001, d = 10 and a scaled a_2 of 5, a_2 = 5 * 0.000001 / 10 = 5e-7.
  std::string back = "scaled a_k";
  if (r.XPower != 0) back += " * (" + x + ")^k";
  if (r.YPower != 0) back += " / " + y;
  return " Rescale: multiply " + scaling +
         " (move the decimal point of each number); mnk then prints " + FieldList(r.Coefficients) +
         ", with " + DigitsPerPower(r.Coefficients, true) + " in the fields, and a_k = " + back +
         " maps them back.";
}

std::string Lower(const LowerDegree& l) {
  return " Or lower the degree to " + std::to_string(l.Degree) +
         ": the terms dropped are jointly not significant (partial F test, p = " + Short(l.P) +
         "), and mnk fits it with " + std::to_string(TrustedDigits) +
         " or more correct digits and every field right.";
}

}  // namespace

std::string PowerName(size_t k) {
  return "a " + std::to_string(k);
}

// A polynomial with n coefficients needs n distinct abscissas to be unique. Abscissas 1, 1, 2 with
// 3 terms give "2 distinct abscissas for 3 coefficients".
std::string SingularText(const std::vector<double>& x, int terms) {
  if (x.empty()) return "there are no points, so there is nothing to fit";
  const size_t distinct = std::set<double>(x.begin(), x.end()).size();  // +0 and -0 are one
  return "the exact normal matrix is singular (" + std::to_string(distinct) +
         (distinct == 1 ? " distinct abscissa for " : " distinct abscissas for ") +
         std::to_string(terms) + " coefficients), so there is no unique fit";
}

std::string FitVerdict(const Summary& s) {
  // 1. Nothing to judge, or nothing to judge against.
  const int terms = s.Degree + 1;
  std::string verdict;
  if (terms <= 0) {
    verdict = "degree " + std::to_string(s.Degree) + ": mnk prints no coefficients.";
  } else if (s.Singular) {
    verdict = "mnk prints coefficients, but " + SingularText(s.X, terms) + ".";
  } else {
    // 2. mnk's doubles and fields, then the fields' own digits.
    const bool weak = s.WeakestDigits < TrustedDigits || !s.AllFieldsCorrect;
    verdict = (weak ? "do not trust this fit: " : "") + Accuracy(s);
    if (!s.PrintedWarning.empty())
      verdict += " Do not use the printed coefficients as they stand: " + s.PrintedWarning + ".";
    if (s.WeakestPrintedDigits < TrustedDigits) {
      const size_t k = Weakest(s.Coefficients, true);
      verdict += " The weakest printed field, " + PowerName(k) + ", keeps " +
                 DigitsText(s.WeakestPrintedDigits) + " of its coefficient.";
    }
    // 3. The proposals, in the order --write-advice takes the first of.
    if (s.Centred) verdict += Centred(*s.Centred);
    if (s.Rescaled) verdict += Rescaled(*s.Rescaled);
    if (s.Lower) verdict += Lower(*s.Lower);
  }
  // Both early branches and the accuracy text leave the verdict non-empty, so index 0 exists. The
  // cast matters because toupper is undefined for negative char values other than EOF.
  verdict[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(verdict[0])));
  return verdict;
}

// The order decides the word when several conditions hold: a refusal comes before singularity, and
// singularity before any other failure, so a solver failure on a singular matrix reads "singular".
std::string VerdictWord(const Summary& s) {
  // mnk's refusals of a count or a degree, and nothing else, are ERangeError.
  if (s.Failure && s.Failure->Class == "ERangeError") return "refused";
  if (s.Singular) return "singular";
  if (s.Failure) return "fails";
  const bool trusted =
      s.WeakestDigits >= TrustedDigits && s.AllFieldsCorrect && s.PrintedWarning.empty();
  return trusted ? "trusted" : "weak";
}

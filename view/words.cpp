// SPDX-License-Identifier: MIT
#include "view/words.h"

#include <cctype>
#include <cstdio>

#include "solver/limits.h"
#include "view/accuracy.h"
#include "view/rational.h"
#include "view/thresholds.h"

namespace {

// Puts the results of a fit and the judgement made of them into words, for reports and for the
// titles and legends of pictures. The Assessment picks the case, the cause, the warnings and the
// absent figures, while the Summary supplies the numbers, so both arguments must describe the same
// run. VerdictText is the main entry: it sends failures to FailureExplanation and the rest to
// FitVerdict, which in turn adds PrintedWarningText and the remedies found in the summary. The
// functions share no changing state and can be called in any order.
std::string DigitsText(int digits) {
  return std::to_string(digits) + (digits == 1 ? " correct digit" : " correct digits");
}

// Two significant digits are enough for a p value: 0.01234 becomes "0.012" and 0.00001234 becomes
// "1.2e-05".
std::string Short(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2g", v);
  return text;
}

// Both word forms bring their own leading space, as nothing is put between the number and the
// word. Zero takes the plural.
std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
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
    // For a field with no non-blank character the search yields npos, which substr would reject
    // with an exception, so the field is then copied from 0.
    text += rows[k].Field.substr(start == std::string::npos ? 0 : start);
  }
  return text;
}

// "a 0 = 1.5, a 1 = -2" from the exact solution.
std::string ExactSolutionText(const std::vector<mpq_class>& exact) {
  std::string text;
  for (size_t k = 0; k < exact.size(); ++k)
    text += (k ? ", " : "") + PowerName(k) + " = " + SignificantText(exact[k], MaxDigits);
  return text;
}

// Why the exact system of the summary's coefficients has no solution.
std::string SingularText(const Summary& s) {
  if (s.X.empty()) return "there are no points, so there is nothing to fit";
  return "the exact normal matrix is singular (" +
         Plural(static_cast<size_t>(s.DistinctAbscissas), " distinct abscissa for ",
                " distinct abscissas for ") +
         std::to_string(s.Degree + 1) + " coefficients), so there is no unique fit";
}

// The judgement names the weakest coefficient and the wrong fields, while the summary gives the
// digit count, so WeakestCoefficient must be the row that WeakestDigits was taken from.
std::string Accuracy(const Summary& s, const Assessment& a) {
  std::string verdict = s.WeakestDigits == MaxDigits
                            ? "every coefficient mnk computes is right to all 17 digits"
                            : "the weakest coefficient, " + PowerName(a.WeakestCoefficient) +
                                  ", has " + DigitsText(s.WeakestDigits);
  if (a.WrongFields.empty()) return verdict + "; every printed field is right.";
  const bool one = a.WrongFields.size() == 1;
  return verdict + "; the printed field" + (one ? " of " : "s of ") + PowerList(a.WrongFields) +
         (one ? " is wrong." : " are wrong.");
}

// The mean is turned into text once and used twice, so the shift the reader is told to apply and
// the polynomial's variable agree to the last digit.
std::string Centred(const CentredRetry& c) {
  const std::string mean = SignificantText(ToRational(c.Mean), MaxDigits);
  return " Centre the abscissas: fit x - " + mean + " (their mean) instead of x; mnk then gets " +
         DigitsPerPower(c.Coefficients, false) +
         (c.FieldsCorrect ? ", every printed field right" : "") +
         ", and its coefficients are those of the polynomial in (x - " + mean + ").";
}

// Factors are shown for the axes whose power is not 0; with both powers 0 the instruction would
// have nothing to multiply.
std::string Rescaled(const RescaledRetry& r) {
  const std::string x = SignificantText(PowerOfTen(r.XPower), MaxDigits);
  const std::string y = SignificantText(PowerOfTen(r.YPower), MaxDigits);
  std::string scaling = r.XPower != 0 ? "the abscissas by " + x : "";
  if (r.YPower != 0)
    scaling += (scaling.empty() ? "" : " and ") + std::string("the ordinates by ") + y;
  // Scaling x by c and y by d turns a_k into b_k = a_k * d / c^k, and this text undoes it. With c
  // = 0.01, d = 1 and b_2 = 3, a_2 = 3 * 0.01^2 = 0.0003.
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

// The verdict on a fit mnk completed.
std::string FitVerdict(const Summary& s, const Assessment& a) {
  // 1. Nothing to judge, or nothing to judge against.
  std::string verdict;
  if (a.Case == VerdictCase::NoCoefficients) {
    verdict = "degree " + std::to_string(s.Degree) + ": mnk prints no coefficients.";
  } else if (a.Case == VerdictCase::Singular) {
    verdict = "mnk prints coefficients, but " + SingularText(s) + ".";
  } else {
    // 2. mnk's doubles and fields, then the fields' own digits.
    verdict = (a.Weak ? "do not trust this fit: " : "") + Accuracy(s, a);
    // The warning comes without a capital or a full stop, because it is set in the middle of a
    // sentence here.
    const std::string warning = PrintedWarningText(s, a);
    if (!warning.empty())
      verdict += " Do not use the printed coefficients as they stand: " + warning + ".";
    if (a.FieldsLoseDigits)
      verdict += " The weakest printed field, " + PowerName(a.WeakestField) + ", keeps " +
                 DigitsText(s.WeakestPrintedDigits) + " of its coefficient.";
    // 3. The proposals, in the order --write-advice takes the first of.
    if (s.Centred) verdict += Centred(*s.Centred);
    if (s.Rescaled) verdict += Rescaled(*s.Rescaled);
    if (s.Lower) verdict += Lower(*s.Lower);
  }
  // Every branch above has put text into the verdict, so index 0 exists. Going through unsigned
  // char keeps toupper within the values it is defined for.
  verdict[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(verdict[0])));
  return verdict;
}

}  // namespace

std::string PowerName(size_t k) {
  return "a " + std::to_string(k);
}

std::string ExactText(const CoefficientRow& row) {
  return SignificantText(row.ExactValue, MaxDigits);
}

// Doubling the backslash keeps the escapes unambiguous: the four typed characters \x1B come out as
// \\x1B, while the single byte 0x1B comes out as \x1B.
std::string PrintableToken(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative, and its shifted value would
    // index before the start of the digits table.
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == '\\') {
      text += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      static const char digits[] = "0123456789ABCDEF";
      // The high four bits give the first digit and the low four the second: 0x1B gives 1 and 11,
      // hence "1B".
      text += {'\\', 'x', digits[b >> 4], digits[b & 15]};
    }
  }
  return text;
}

// The enumerator's value is the index, so the words must stay in the order of VerdictWord, and a
// new enumerator needs a word here. The strings are literals, so the pointer stays valid.
const char* VerdictWordText(VerdictWord word) {
  static const char* const words[] = {"trusted", "weak", "singular", "fails", "refused"};
  return words[static_cast<size_t>(word)];
}

// Returns a clause without a full stop, because VerdictText places it after a colon and ends the
// sentence itself.
std::string FailureExplanation(const Summary& s, const Assessment& a) {
  if (!s.Failure || !a.Cause) return "";
  // Detail changes its meaning with the cause: an I/O code for a read error, the refused count for
  // too many points, the refused degree for a degree too high.
  const FailureFacts& f = *s.Failure;
  switch (*a.Cause) {
    case FailureCause::ReadError:
      return "reading the input failed with I/O code " + std::to_string(f.Detail);
    case FailureCause::MalformedNumber:
      return "\"" + PrintableToken(f.Token) + "\" on line " + std::to_string(f.Line) + ", column " +
             std::to_string(f.Column) +
             " is not a number mnk reads (whole numbers for the count and the degree; "
             "reals as digits with an optional sign, full stop and exponent, such as -1.5e3)";
    case FailureCause::TooManyPoints:
      return "mnk holds at most " + std::to_string(MaxPoints) + " points and refuses the count " +
             std::to_string(f.Detail);
    case FailureCause::DegreeTooHigh:
      return "mnk fits a degree of at most " + std::to_string(MaxDegree) +
             " and refuses the degree " + std::to_string(f.Detail);
    case FailureCause::NumberBeyondRange:
      return "a number of the input lies beyond the range of a double (about 1.8e308)";
    case FailureCause::SolverOverflow:
      return "a sum of powers of the abscissas, or a step of the elimination, lies beyond the "
             "range of a double";
    case FailureCause::SingularPivot:
      return "mnk meets a zero pivot, and rightly so: " + SingularText(s);
    // Abscissas 1e8 and 1e8 + 1 with a straight line show how this happens: the exact determinant
    // is 1, but it is the difference of two numbers near 4e16, where doubles lie 8 apart, so the 1
    // can be lost. A regular matrix has a unique solution, which is why one can be quoted here.
    case FailureCause::RoundedPivot:
      return "mnk meets a zero pivot, but the exact normal matrix is regular: the zero comes "
             "from rounding in mnk's normal equations, which it solves without row exchanges. "
             "The exact solution is " +
             ExactSolutionText(s.Exact);
  }
  return "";
}

// The solver case reads s.Failure directly, so an assessment with that case needs a summary that
// holds a failure. Whatever is not a failure falls to FitVerdict.
std::string VerdictText(const Summary& s, const Assessment& a) {
  switch (a.Case) {
    case VerdictCase::ReadingFails:
      return "mnk fails while reading: " + FailureExplanation(s, a) + ".";
    case VerdictCase::SolverFails:
      return "mnk writes the report \"" + s.Failure->Class + ": " + s.Failure->Message +
             "\" and prints no coefficients: " + FailureExplanation(s, a) + ".";
    default:
      return FitVerdict(s, a);
  }
}

std::string PrintedWarningText(const Summary& s, const Assessment& a) {
  std::string warning;
  for (const PrintedWarning& w : a.Warnings) {
    if (w.Code == WarningCode::PrintedFitTooFar) {
      // This assigns where the other warnings append: clauses gathered earlier are replaced, and
      // later ones follow after a semicolon. It needs both PrintedFit and ExactFit to be present.
      warning = "the polynomial of the printed fields has a residual sum of squares of " +
                SignificantText(s.PrintedFit->Squares, 4) + " against the exact fit's " +
                SignificantText(s.ExactFit->Squares, 4) + ", more than rounding explains";
      continue;
    }
    // One clause for each coefficient that matters statistically but has lost digits in print,
    // such as "a 2 is significant (p = 0.0012) but keeps 1 correct digit in its field".
    warning += (warning.empty() ? "" : "; ") + PowerName(static_cast<size_t>(w.Power)) +
               " is significant (p = " + Short(w.P) + ") but keeps " + DigitsText(w.Digits) +
               " in its field";
  }
  return warning;
}

// Reasons are joined in the order of a.Absent, as several can hold at once.
std::string AbsentText(const Assessment& a) {
  std::string text;
  for (const Absence absence : a.Absent) {
    if (!text.empty()) text += "; ";
    switch (absence) {
      // R² divides by the spread of the ordinates about their mean, which is 0 when they are all
      // equal.
      case Absence::EqualOrdinates:
        text += "every ordinate is the same, so R² and adjusted R² do not exist";
        break;
      // The residual variance divides by points minus coefficients: 4 points and degree 3 give 4 -
      // 4 = 0.
      case Absence::NoDegreesOfFreedom:
        text +=
            "with as many points as coefficients (0 degrees of freedom) the fit passes "
            "through every point and leaves no residual variance, so there are no "
            "standard errors, t or p values, no residual standard error, adjusted R² "
            "or F statistic";
        break;
      // t divides a coefficient by its standard error and F divides by the residual variance; both
      // divisors are 0 here.
      case Absence::ExactFit:
        text +=
            "the fit is exact (residual sum of squares 0), so every standard error is "
            "0 and t, p and F do not exist";
        break;
      // F compares the fit with the constant alone, and at degree 0 the two are the same model.
      case Absence::DegreeZero:
        text += "degree 0 has no term beyond the constant for F to test";
        break;
    }
  }
  return text;
}

std::string NothingToDraw(const Summary& s) {
  return s.PointCount <= 0 ? "no points to draw" : "no finite points to draw";
}

// The terminal form leaves out the count and starts with a space to stand off from its marker; the
// SVG form gives the count. With 3 drawn and 1 not finite the SVG reads "3 points (1 not finite,
// not drawn)".
std::string PointsWords(PlotForm picture, size_t drawn, int notFinite) {
  std::string words =
      picture == PlotForm::Terminal ? " points" : Plural(drawn, " point", " points");
  if (notFinite > 0) words += " (" + std::to_string(notFinite) + " not finite, not drawn)";
  return words;
}

// Coefficients in the summary decide whether there is a polynomial. The SVG form then ends in a
// colon and a space for the polynomial to follow; without one, the SVG also quotes the failure,
// while the terminal stays short.
std::string MnkWords(PlotForm picture, const Summary& s) {
  if (!s.Coefficients.empty()) return picture == PlotForm::Terminal ? " mnk" : "mnk: ";
  std::string words = "mnk: no polynomial";
  if (picture == PlotForm::Svg && s.Failure)
    words += " (" + s.Failure->Class + ": " + s.Failure->Message + ")";
  return words;
}

// Whether an exact fit exists is settled before shown is looked at, so a missing fit is not
// reported as one that coincides with mnk's. The SVG has room to name singularity as the reason.
std::string ExactWords(PlotForm picture, const Summary& s, bool shown) {
  if (picture == PlotForm::Terminal) {
    if (s.ExactCoefficients.empty()) return "no exact fit";
    return shown ? " exact" : "exact: same dots";
  }
  if (s.ExactCoefficients.empty())
    return s.Singular ? "no exact fit: the normal matrix is singular" : "no exact fit";
  return shown ? "exact least squares" : "exact least squares: no visible difference from mnk";
}

const char* NoResidualsWords() {
  return "no residuals: mnk has no polynomial";
}

// A count of 0 drawn covers both an empty input and points that are all not finite; NothingToDraw
// tells them apart by PointCount.
std::string PictureTitle(const Summary& s, size_t drawn) {
  if (drawn == 0) return "mnk fit: " + NothingToDraw(s);
  return "mnk fit of degree " + std::to_string(s.Degree) + " to " +
         Plural(drawn, " point", " points");
}

// SPDX-License-Identifier: MIT
#include "view/text_report.h"

#include <cmath>
#include <cstdio>

#include "view/words.h"

namespace {

// `digits` counts significant digits, and %g drops trailing zeros: 0.25 prints as "0.25" at the
// default 10. The longest result at 17 digits, with sign, point and exponent, is 24 characters, so
// 40 leave room.
std::string Number(double v, int digits = 10) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

// Pads `text` on the right to `width` characters (code points: "R²" is two).
std::string Pad(const std::string& text, size_t width) {
  size_t shown = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "R²" has three bytes but
  // counts two.
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
  // Text that fills or overruns its column still gets one space, so it never runs into the next
  // column.
  return shown >= width ? text + " " : text + std::string(width - shown, ' ');
}

// `text` broken at spaces into lines of at most `width` characters (a longer
// word keeps a line of its own).
std::string Wrap(const std::string& text, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space that would join the word to the line. Lengths here are in bytes, so a
    // line with multi-byte characters may break a little early.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    // The parentheses matter: without them the conditional would take in `word` and drop it from
    // an empty line.
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line + "\n";
}

// The tests run from special to general: no exact value, then equality, then an exact zero without
// correct digits, where the absolute error says more than a digit count of 0.
std::string DigitsColumn(const CoefficientRow& row) {
  if (!row.HaveExact) return "-";
  if (row.IsExact) return "exact";
  if (row.Exact == 0 && row.Digits == 0) return "abs. error " + Number(row.AbsoluteError, 3);
  return std::to_string(row.Digits);
}

std::string FieldColumn(const CoefficientRow& row) {
  if (!row.HaveExact) return "-";
  if (row.FieldCorrect) return "right";
  // A field of spaces alone gives npos, and substr(npos) would throw, so such a field is kept
  // whole.
  size_t start = row.ExactField.find_first_not_of(' ');
  return "wrong, exact field " + row.ExactField.substr(start == std::string::npos ? 0 : start);
}

std::string Coefficients(const Summary& s) {
  std::string out =
      Pad("coefficient", 21) + Pad("exact (17 digits)", 26) + Pad("digits", 16) + "printed field\n";
  for (const CoefficientRow& row : s.Coefficients) {
    // One-digit powers get a space, so that "a 2=" lines up with "a10=".
    out += Pad(
        "a" + std::string(row.Power < 10 ? " " : "") + std::to_string(row.Power) + "=" + row.Field,
        21);
    out += Pad(row.HaveExact ? ExactText(row) : "-", 26) + Pad(DigitsColumn(row), 16) +
           FieldColumn(row) + "\n";
  }
  return out;
}

std::string At(const ResidualFigures& f, const Summary& s) {
  // LargestAt counts points from 1, and 0 means there is none; hence the subtraction when indexing
  // X. With 17 digits the printed x reads back as the same double.
  if (f.LargestAt == 0) return "-";
  return std::to_string(f.LargestAt) +
         ", x = " + Number(s.X[static_cast<size_t>(f.LargestAt - 1)], 17);
}

// The residual figures of mnk's polynomial, of the exact one and of the
// polynomial of the printed fields, side by side.
std::string Residuals(const Summary& s) {
  // `which` is the row number and follows the order of `names`; a new row needs a case here, a
  // name there and a higher loop bound.
  const auto column = [&](const std::optional<ResidualFigures>& f, int which) -> std::string {
    if (!f) return "-";
    switch (which) {
      case 0:
        return Number(f->SumOfSquares);
      case 1:
        return Number(f->RootMeanSquare);
      case 2:
        return f->RSquared ? Number(*f->RSquared) : "undefined (all y equal)";
      case 3:
        return f->LargestAt == 0 ? "-" : Number(f->LargestAbsolute);
      default:
        return At(*f, s);
    }
  };
  const char* names[] = {"sum of squares", "root mean square", "R²", "largest |residual|",
                         "  at point"};
  // Without a fit of the printed fields the third column is left out, and the exact column, now
  // the last, is not padded.
  const bool printed = s.PrintedFit.has_value();
  std::string out =
      Pad("residuals", 21) + Pad("mnk's polynomial", 26) +
      (printed ? Pad("exact polynomial", 26) + "printed fields\n" : "exact polynomial\n");
  for (int which = 0; which < 5; ++which) {
    out += Pad(names[which], 21) + Pad(column(s.MnkFit, which), 26);
    out += printed ? Pad(column(s.ExactFit, which), 26) + column(s.PrintedFit, which)
                   : column(s.ExactFit, which);
    out += "\n";
  }
  return out;
}

// A statistic without a value prints as "-", so the columns keep their places.
std::string Optional(const std::optional<double>& v, int digits) {
  return v ? Number(*v, digits) : "-";
}

// The exact fit's statistics, laid out as the summary of a linear model in
// statistics packages lays them out.
std::string Statistics(const Summary& s, const Assessment& a) {
  // Dereferenced unchecked: the caller must make sure that Statistics is set. The loop below also
  // needs an ExactCoefficients entry for each coefficient.
  const FitStatistics& st = *s.Statistics;
  std::string out = "statistics of the exact fit\n" + Pad("", 8) + Pad("Estimate", 20) +
                    Pad("Std. Error", 20) + Pad("t value", 14) + "p value\n";
  for (size_t k = 0; k < st.Coefficients.size(); ++k) {
    const CoefficientStatistics& c = st.Coefficients[k];
    out += Pad("a" + std::string(k < 10 ? " " : "") + std::to_string(k), 8) +
           Pad(Number(s.ExactCoefficients[k], 10), 20) + Pad(Optional(c.StandardError, 10), 20) +
           Pad(Optional(c.T, 6), 14) + Optional(c.P, 3) + "\n";
  }
  out += "residual standard error: " + Optional(st.ResidualStandardError, 10) + " on " +
         std::to_string(st.Df) + (st.Df == 1 ? " degree" : " degrees") + " of freedom\n";
  out += "R²: " + Optional(st.RSquared, 10) +
         ", adjusted R²: " + Optional(st.AdjustedRSquared, 10) + "\n";
  // The constant term is not counted: four coefficients give 3 numerator degrees of freedom.
  const long degree = static_cast<long>(st.Coefficients.size()) - 1;
  out += "F statistic: " + Optional(st.F, 6) + " on " + std::to_string(degree) + " and " +
         std::to_string(st.Df) + " degrees of freedom, p-value: " + Optional(st.FP, 3) + "\n";
  const std::string absent = AbsentText(a);
  if (!absent.empty()) out += Wrap("Absent: " + absent + ".", 78);
  return out;
}

// Requires s.Failure to be set; TextReport calls it only then.
std::string Failure(const Summary& s) {
  const FailureFacts& f = *s.Failure;
  std::string out = "mnk fails on this input. Its report: " + f.Class + ": " + f.Message + "\n";
  if (f.HaveToken)
    out += "The malformed number: \"" + PrintableToken(f.Token) + "\" at line " +
           std::to_string(f.Line) + ", column " + std::to_string(f.Column) + ".\n";
  return out;
}

}  // namespace

std::string TextReport(const Summary& s, const Assessment& a) {
  std::string out =
      "mnk-view: " + std::to_string(s.PointCount) + " point" + (s.PointCount == 1 ? "" : "s") +
      (s.DegreeRead ? ", degree " + std::to_string(s.Degree) : ", no degree read") + "\n\n";
  // Each section depends on its own test, so a failure can appear beside figures that were still
  // obtained. Each one adds an empty line after itself, which leaves the verdict set apart at the
  // end.
  if (s.Failure) out += Failure(s) + "\n";
  if (s.Solved && !s.Coefficients.empty()) out += Coefficients(s) + "\n";
  if (s.MnkFit || s.ExactFit) out += Residuals(s) + "\n";
  if (s.Statistics) out += Statistics(s, a) + "\n";
  // A condition number that is present but not finite is worded differently from a singular
  // matrix, which is reported only when no number is present.
  if (s.Condition) {
    out += "condition number (1-norm) of the normal matrix: " +
           (std::isfinite(*s.Condition) ? Number(*s.Condition, 3) : "beyond the double range") +
           "\n\n";
  } else if (s.Singular) {
    out += "condition number (1-norm) of the normal matrix: infinite (singular)\n\n";
  }
  return out + Wrap("Verdict: " + VerdictText(s, a), 78);
}

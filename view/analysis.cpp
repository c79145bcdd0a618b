// SPDX-License-Identifier: MIT
#include "view/analysis.h"

#include <algorithm>
#include <cstdio>

#include "dialogue/answers.h"
#include "dialogue/buffer_streams.h"
#include "dialogue/failure_report.h"
#include "dialogue/number_tokens.h"
#include "view/accuracy.h"
#include "view/advice.h"
#include "view/comparison.h"
#include "view/exact_fit.h"
#include "view/rational.h"
#include "view/statistics.h"
#include "view/verdict_text.h"

namespace {

// "a 0 = 1.5, a 1 = -2" from the exact solution.
std::string ExactSolutionText(const Rationals& exact) {
  std::string text;
  for (size_t k = 0; k < exact.size(); ++k)
    text += (k ? ", " : "") + PowerName(k) + " = " + SignificantText(exact[k], MaxDigits);
  return text;
}

// The token's bytes as text that is safe to show anywhere: printable ASCII
// as it is, a backslash doubled, every other byte (control bytes, which could
// steer a terminal, and bytes that are not UTF-8) as \xNN.
std::string Printable(const Token& token) {
  std::string text;
  for (size_t i = 0; i < token.Length; ++i) {
    const uint8_t b = token.Bytes[i];
    if (b == '\\') {
      text += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      text += static_cast<char>(b);
    } else {
      static const char digits[] = "0123456789ABCDEF";
      text += {'\\', 'x', digits[b >> 4], digits[b & 15]};
    }
  }
  return text;
}

FailureFacts Facts(const ProgramFailure& failure) {
  FailureFacts facts;
  facts.Class = FailureClassName(failure.Kind);
  const ReportText report = FormatFailureReport(failure, "mnk");
  const std::string text(report.Text, report.Length);
  facts.Message = text.substr(text.find('\n') + 1);
  return facts;
}

std::string ReadingExplanation(const ProgramFailure& failure, const Console& console,
                               const ViewInput& input, FailureFacts& facts) {
  switch (failure.Kind) {
    case FailureKind::InOut:
      if (failure.Detail != InvalidNumericInput || console.FirstMalformed.Length == 0)
        return "reading the input failed with I/O code " + std::to_string(failure.Detail);
      facts.HaveToken = true;
      facts.Token = Printable(console.FirstMalformed);
      input.Place(console.FirstMalformed.Offset, facts.Line, facts.Column);
      return "\"" + facts.Token + "\" on line " + std::to_string(facts.Line) + ", column " +
             std::to_string(facts.Column) +
             " is not a number mnk reads (whole numbers for the count and the degree; "
             "reals as digits with an optional sign, full stop and exponent, such as -1.5e3)";
    case FailureKind::PointLimit:
      return "mnk holds at most " + std::to_string(MaxPoints) + " points and refuses the count " +
             std::to_string(failure.Detail);
    case FailureKind::DegreeLimit:
      return "mnk fits a degree of at most " + std::to_string(MaxTerms - 1) +
             " and refuses the degree " + std::to_string(failure.Detail);
    default:
      return "a number of the input lies beyond the range of a double (about 1.8e308)";
  }
}

std::string SolverExplanation(const ProgramFailure& failure, const Comparison& c, const Points& x,
                              int terms) {
  if (failure.Kind == FailureKind::Overflow)
    return "a sum of powers of the abscissas, or a step of the elimination, lies beyond the "
           "range of a double";
  if (!c.Exact) return "mnk meets a zero pivot, and rightly so: " + SingularText(x, terms);
  return "mnk meets a zero pivot, but the exact normal matrix is regular: the zero comes from "
         "rounding in mnk's normal equations, which it solves without row exchanges. The exact "
         "solution is " +
         ExactSolutionText(*c.Exact);
}

// Why the printed fields cannot be used as they stand, or "": the printed
// polynomial fits too far worse (PrintedFitTooFar), or a coefficient that
// is significant at 5 % keeps fewer than 2 digits in its field.
std::string PrintedWarning(const Summary& s, const mpq_class& exactSquares,
                           const mpq_class& printedSquares) {
  std::string warning;
  if (PrintedFitTooFar(exactSquares, printedSquares, s.Y))
    warning = "the polynomial of the printed fields has a residual sum of squares of " +
              SignificantText(printedSquares, 4) + " against the exact fit's " +
              SignificantText(exactSquares, 4) + ", more than rounding explains";
  for (const CoefficientRow& row : s.Coefficients) {
    const std::optional<double>& p = s.Statistics->Coefficients[static_cast<size_t>(row.Power)].P;
    if (!p || *p >= SignificanceLevel || row.PrintedDigits >= 2) continue;
    char pText[40];
    std::snprintf(pText, sizeof pText, "%.2g", *p);
    warning += (warning.empty() ? "" : "; ") + PowerName(static_cast<size_t>(row.Power)) +
               " is significant (p = " + pText + ") but keeps " +
               std::to_string(row.PrintedDigits) +
               (row.PrintedDigits == 1 ? " correct digit" : " correct digits") + " in its field";
  }
  return warning;
}

// The points' real tokens as typed, a pair per point; the input may end
// before the last of them, and mnk reads the missing ones as 0.
void SplitTokens(const std::vector<std::string>& tokens, size_t points, AdviceInput& in) {
  for (size_t p = 0; p < points; ++p) {
    in.XTokens.push_back(2 * p < tokens.size() ? tokens[2 * p] : "0");
    in.YTokens.push_back(2 * p + 1 < tokens.size() ? tokens[2 * p + 1] : "0");
  }
}

}  // namespace

bool PrintedFitTooFar(const mpq_class& exactSquares, const mpq_class& printedSquares,
                      const std::vector<double>& y) {
  mpq_class largest = 0;
  for (double v : y) largest = std::max<mpq_class>(largest, abs(ToRational(v)));
  mpq_class rounding = largest;  // 2^-53 |y|max: what rounding an ordinate can move it
  mpq_div_2exp(rounding.get_mpq_t(), rounding.get_mpq_t(), 53);
  const mpq_class allowance =
      exactSquares / 100 + rounding * rounding * static_cast<unsigned long>(y.size());
  return printedSquares - exactSquares > allowance;
}

Summary Summarise(ViewInput& input) {
  Summary s;
  // 1. Read as mnk reads, without the prompts, keeping the tokens as typed.
  PrepareArithmetic();
  FitWorkspace w{};
  NullSink sink;
  Console console(input, sink);
  TokenLog log;
  console.RealTokens = &log;
  try {
    ReadAnswers(console, w, Prompts::Hidden);
  } catch (const ProgramFailure& failure) {
    s.PointCount = w.PointCount;
    s.Degree = w.Degree;
    s.DegreeRead = failure.Kind != FailureKind::PointLimit;
    s.Failure = Facts(failure);
    s.Failure->Explanation = ReadingExplanation(failure, console, input, *s.Failure);
    s.Verdict = "mnk fails while reading: " + s.Failure->Explanation + ".";
    s.VerdictWord = VerdictWord(s);
    return s;
  }
  s.PointCount = w.PointCount;
  s.Degree = w.Degree;
  for (int p = 1; p <= w.PointCount; ++p) {
    s.X.push_back(w.PointX[p]);
    s.Y.push_back(w.PointY[p]);
  }
  // 2. mnk's fit beside the exact one, and the exact one's statistics.
  const int terms = w.Degree + 1;
  const Comparison c = Compare(w, s.X, s.Y);
  s.Singular = terms > 0 && !c.Exact;
  const ScaledPoints points = ScalePoints(s.X, s.Y);
  ExactResiduals exact;
  if (c.Exact) {
    for (const mpq_class& e : *c.Exact) s.ExactCoefficients.push_back(NearestDouble(e));
    if (terms > 0) {
      const auto inverse = InvertNormalEquations(c.System);
      s.Condition = inverse->Condition;
      exact = Residuals(*c.Exact, points);
      s.ExactFit = Figures(exact, s.X.size());
      s.Statistics = Statistics({*c.Exact, inverse->Diagonal, exact.SumOfSquares,
                                 exact.TotalSumOfSquares, static_cast<long>(s.X.size())});
    }
  }
  if (c.Mnk.Failure) {
    s.Failure = Facts(*c.Mnk.Failure);
    s.Failure->Explanation = SolverExplanation(*c.Mnk.Failure, c, s.X, terms);
    s.Verdict = "mnk writes the report \"" + s.Failure->Class + ": " + s.Failure->Message +
                "\" and prints no coefficients: " + s.Failure->Explanation + ".";
    s.VerdictWord = VerdictWord(s);
    return s;
  }
  // 3. mnk's coefficients, their accuracy and that of their fields.
  s.Solved = true;
  s.Coefficients = c.Rows;
  s.WeakestDigits = c.Weakest;
  s.WeakestPrintedDigits = c.WeakestPrinted;
  s.AllFieldsCorrect = c.FieldsCorrect;
  s.MnkFit = ResidualFigures{};  // no points: nothing to sum
  if (!s.X.empty()) {
    const ExactResiduals mnk = Residuals(ToRationals(c.Mnk.Coefficients), points);
    s.MnkFit = Figures(mnk, s.X.size());
    s.MnkResiduals = mnk.PerPoint;
    if (c.Exact && terms > 0) {
      const ExactResiduals printed = Residuals(PrintedValues(c), points);
      s.PrintedFit = Figures(printed, s.X.size());
      s.PrintedWarning = PrintedWarning(s, exact.SumOfSquares, printed.SumOfSquares);
    }
  }
  // 4. A way out, each run through mnk's own code: when mnk's fit is weak,
  // centring or a lower degree; when the fields lose digits, rescaling.
  if (c.Exact && terms > 0) {
    AdviceInput in{s.X, s.Y, {}, {}, s.Degree, *c.Exact, exact.SumOfSquares};
    SplitTokens(log.Tokens, s.X.size(), in);
    if (Weak(c)) {
      s.Centred = TryCentred(in);
      s.Lower = TryLowerDegree(in);
      if (s.Lower) s.SaferDegree = s.Lower->Degree;
    }
    if (s.WeakestPrintedDigits < TrustedDigits) s.Rescaled = TryRescaled(in);
  }
  s.Verdict = FitVerdict(s);
  s.VerdictWord = VerdictWord(s);
  return s;
}

// SPDX-License-Identifier: MIT
#include "view/analysis.h"

#include <cmath>
#include <set>

#include "dialogue/answers.h"
#include "dialogue/buffer_streams.h"
#include "dialogue/coefficient_report.h"
#include "dialogue/failure_report.h"
#include "dialogue/number_tokens.h"
#include "dialogue/render.h"
#include "solver/least_squares.h"
#include "view/accuracy.h"
#include "view/exact_fit.h"
#include "view/rational.h"

namespace {

// Collects what the console writes.
class StringSink final : public ByteSink {
 public:
  SinkKind Kind() override { return SinkKind::Other; }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    text.append(reinterpret_cast<const char*>(bytes), length);
    return 0;
  }
  std::string text;
};

using Points = std::vector<double>;
using Rationals = std::vector<mpq_class>;

// mnk's own fit of a workspace: its solver, then its coefficient report,
// from which the fields are taken as printed.
struct MnkFit {
  std::optional<ProgramFailure> Failure;
  std::vector<std::string> Fields;
  std::vector<double> Coefficients;
};

MnkFit RunMnkFit(FitWorkspace w) {
  MnkFit fit;
  try {
    Solve(w);
  } catch (const ProgramFailure& failure) {
    fit.Failure = failure;
    return fit;
  }
  BufferSource noInput(nullptr, 0);
  StringSink sink;
  Console console(noInput, sink);
  WriteCoefficientReport(console, w);
  console.Flush();
  // Each line is "a", the power in two characters, "=", the field, CR LF.
  for (size_t at = 0; at < sink.text.size();) {
    const size_t end = sink.text.find("\r\n", at);
    const size_t equals = sink.text.find('=', at);
    fit.Fields.push_back(sink.text.substr(equals + 1, end - equals - 1));
    at = end + 2;
  }
  for (int k = 0; k <= w.Degree; ++k) fit.Coefficients.push_back(w.Rhs[k + 1]);
  return fit;
}

FitWorkspace Workspace(const Points& x, const Points& y, int degree) {
  FitWorkspace w{};
  w.PointCount = static_cast<int32_t>(x.size());
  w.Degree = degree;
  for (size_t p = 0; p < x.size(); ++p) {
    w.PointX[p + 1] = x[p];
    w.PointY[p + 1] = y[p];
  }
  return w;
}

std::string FieldOf(double value) {
  const Field f = RenderFixed(ExtendedReal::Widen(value), 15, 8);
  return std::string(f.Text, f.Length);
}

Rationals ToRationals(const Points& values) {
  Rationals r;
  for (double v : values) r.push_back(ToRational(v));
  return r;
}

// mnk's fit and the exact one of the same points and degree, side by side.
struct Comparison {
  MnkFit Mnk;
  std::optional<Rationals> Exact;  // none when the exact system is singular
  ExactSystem System;
  std::vector<CoefficientRow> Rows;  // when mnk solved
  int Weakest = MaxDigits;
  bool FieldsCorrect = true;
};

CoefficientRow Row(const Comparison& c, size_t k) {
  CoefficientRow row;
  row.Power = static_cast<int>(k);
  row.Field = c.Mnk.Fields[k];
  row.Mnk = c.Mnk.Coefficients[k];
  if (!c.Exact) return row;
  const mpq_class& exact = (*c.Exact)[k];
  row.HaveExact = true;
  row.Exact = NearestDouble(exact);
  row.ExactText = SignificantText(exact, MaxDigits);
  row.ExactField = FieldOf(row.Exact);
  row.IsExact = ToRational(row.Mnk) == exact;
  row.Digits = CorrectDigits(row.Mnk, exact);
  row.AbsoluteError = NearestDouble(abs(ToRational(row.Mnk) - exact));
  row.FieldCorrect = row.Field == row.ExactField;
  return row;
}

Comparison Compare(const FitWorkspace& w, const Points& x, const Points& y) {
  Comparison c;
  c.Mnk = RunMnkFit(w);
  const int terms = w.Degree + 1;
  c.System = NormalEquations(ScalePoints(x, y), terms);
  c.Exact = SolveExact(c.System.Normal, c.System.Rhs);
  if (c.Mnk.Failure) return c;
  for (size_t k = 0; k < c.Mnk.Coefficients.size(); ++k) {
    c.Rows.push_back(Row(c, k));
    c.Weakest = std::min(c.Weakest, c.Rows.back().Digits);
    c.FieldsCorrect = c.FieldsCorrect && c.Rows.back().FieldCorrect;
  }
  return c;
}

bool Weak(const Comparison& c) {
  return !c.Mnk.Failure && c.Exact && (c.Weakest < TrustedDigits || !c.FieldsCorrect);
}

// The residual figures of the polynomial `coefficients`, evaluated exactly,
// then rounded for showing.
ResidualFigures Figures(const Rationals& coefficients, const Points& x, const Points& y,
                        std::vector<double>* perPoint) {
  ResidualFigures f;
  if (x.empty()) return f;
  const ExactResiduals r = Residuals(coefficients, ScalePoints(x, y));
  if (perPoint != nullptr) *perPoint = r.PerPoint;
  f.SumOfSquares = NearestDouble(r.SumOfSquares);
  f.RootMeanSquare =
      std::sqrt(NearestDouble(r.SumOfSquares / static_cast<unsigned long>(x.size())));
  if (sgn(r.TotalSumOfSquares) != 0)
    f.RSquared = NearestDouble(1 - r.SumOfSquares / r.TotalSumOfSquares);
  f.LargestAbsolute = NearestDouble(r.Largest);
  f.LargestAt = static_cast<int>(r.LargestAt) + 1;
  return f;
}

std::string PowerName(size_t k) {
  return "a " + std::to_string(k);
}

size_t DistinctCount(const Points& x) {
  return std::set<double>(x.begin(), x.end()).size();  // +0 and -0 are one abscissa
}

// "a 0 = 1.5, a 1 = -2" from the exact solution.
std::string ExactSolutionText(const Rationals& exact) {
  std::string text;
  for (size_t k = 0; k < exact.size(); ++k)
    text += (k ? ", " : "") + PowerName(k) + " = " + SignificantText(exact[k], MaxDigits);
  return text;
}

std::string SingularText(const Points& x, int terms) {
  if (x.empty()) return "there are no points, so there is nothing to fit";
  const size_t distinct = DistinctCount(x);
  return "the exact normal matrix is singular (" + std::to_string(distinct) +
         (distinct == 1 ? " distinct abscissa for " : " distinct abscissas for ") +
         std::to_string(terms) + " coefficients), so there is no unique fit";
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

// "15, 16, 15 and 0 correct digits (a 0 to a 3)".
std::string DigitsPerPower(const std::vector<CoefficientRow>& rows) {
  if (rows.size() == 1) return DigitsText(rows[0].Digits) + " (a 0)";
  std::string text;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k != 0) text += k + 1 == rows.size() ? " and " : ", ";
    text += std::to_string(rows[k].Digits);
  }
  return text + " correct digits (a 0 to " + PowerName(rows.size() - 1) + ")";
}

// The verdict on a fit mnk completed.
std::string FitVerdict(const Summary& s, const Comparison& c, int terms) {
  if (terms <= 0) return "degree " + std::to_string(s.Degree) + ": mnk prints no coefficients.";
  if (!c.Exact) return "mnk prints coefficients, but " + SingularText(s.X, terms) + ".";
  std::string verdict;
  size_t weakest = 0;
  for (size_t k = 0; k < c.Rows.size(); ++k)
    if (c.Rows[k].Digits < c.Rows[weakest].Digits) weakest = k;
  if (s.WeakestDigits == MaxDigits)
    verdict = "every coefficient mnk computes is right to all 17 digits";
  else
    verdict =
        "the weakest coefficient, " + PowerName(weakest) + ", has " + DigitsText(s.WeakestDigits);
  std::vector<int> wrong;
  for (const CoefficientRow& row : c.Rows)
    if (!row.FieldCorrect) wrong.push_back(row.Power);
  if (wrong.empty())
    verdict += "; every printed field is right.";
  else
    verdict += "; the printed field" + std::string(wrong.size() == 1 ? " of " : "s of ") +
               PowerList(wrong) + (wrong.size() == 1 ? " is wrong." : " are wrong.");
  if (!Weak(c)) return verdict;
  verdict = "do not trust this fit: " + verdict;
  if (s.Centred) {
    const std::string mean = SignificantText(ToRational(s.Centred->Mean), MaxDigits);
    verdict += " Centre the abscissas: fit x - " + mean + " (their mean) instead of x; mnk then " +
               "gets " + DigitsPerPower(s.Centred->Coefficients) +
               (s.Centred->FieldsCorrect ? ", every printed field right" : "") +
               ", and its coefficients are those of the polynomial in (x - " + mean + ").";
  }
  if (s.SaferDegree)
    verdict += " Or lower the degree to " + std::to_string(*s.SaferDegree) +
               ", which mnk fits with " + std::to_string(TrustedDigits) +
               " or more correct digits and every field right.";
  return verdict;
}

std::optional<CentredRetry> TryCentred(const Summary& s) {
  if (s.X.empty()) return std::nullopt;
  mpq_class sum = 0;
  for (double v : s.X) sum += ToRational(v);
  CentredRetry retry;
  retry.Mean = NearestDouble(sum / mpq_class(static_cast<long>(s.X.size())));
  if (retry.Mean == 0) return std::nullopt;  // already centred
  Points centred;
  for (double v : s.X) centred.push_back(NearestDouble(ToRational(v) - ToRational(retry.Mean)));
  const Comparison c = Compare(Workspace(centred, s.Y, s.Degree), centred, s.Y);
  if (c.Mnk.Failure || !c.Exact) return std::nullopt;
  retry.WeakestDigits = c.Weakest;
  retry.FieldsCorrect = c.FieldsCorrect;
  retry.Coefficients = c.Rows;
  return retry;
}

std::optional<int> TrySaferDegree(const Summary& s) {
  for (int degree = s.Degree - 1; degree >= 0; --degree) {
    const Comparison c = Compare(Workspace(s.X, s.Y, degree), s.X, s.Y);
    if (c.Mnk.Failure || !c.Exact) continue;
    if (!Weak(c)) return degree;
  }
  return std::nullopt;
}

}  // namespace

Summary Summarise(ViewInput& input) {
  Summary s;
  // 1. Read as mnk reads, without the prompts.
  PrepareArithmetic();
  FitWorkspace w{};
  NullSink sink;
  Console console(input, sink);
  try {
    ReadAnswers(console, w, Prompts::Hidden);
  } catch (const ProgramFailure& failure) {
    s.PointCount = w.PointCount;
    s.Degree = w.Degree;
    s.Failure = Facts(failure);
    s.Failure->Explanation = ReadingExplanation(failure, console, input, *s.Failure);
    s.Verdict = "mnk fails while reading: " + s.Failure->Explanation + ".";
    return s;
  }
  s.PointCount = w.PointCount;
  s.Degree = w.Degree;
  for (int p = 1; p <= w.PointCount; ++p) {
    s.X.push_back(w.PointX[p]);
    s.Y.push_back(w.PointY[p]);
  }
  // 2. mnk's fit beside the exact one.
  const int terms = w.Degree + 1;
  const Comparison c = Compare(w, s.X, s.Y);
  s.Singular = terms > 0 && !c.Exact;
  if (c.Exact) {
    for (const mpq_class& e : *c.Exact) s.ExactCoefficients.push_back(NearestDouble(e));
    if (terms > 0) {
      const auto inverse = Inverse(c.System.Normal);
      s.Condition = NearestDouble(OneNorm(c.System.Normal) * OneNorm(*inverse));
      s.ExactFit = Figures(*c.Exact, s.X, s.Y, nullptr);
    }
  }
  if (c.Mnk.Failure) {
    s.Failure = Facts(*c.Mnk.Failure);
    s.Failure->Explanation = SolverExplanation(*c.Mnk.Failure, c, s.X, terms);
    s.Verdict = "mnk writes the report \"" + s.Failure->Class + ": " + s.Failure->Message +
                "\" and prints no coefficients: " + s.Failure->Explanation + ".";
    return s;
  }
  // 3. mnk's coefficients, their accuracy, and a way out when they are weak.
  s.Solved = true;
  s.Coefficients = c.Rows;
  s.WeakestDigits = c.Weakest;
  s.AllFieldsCorrect = c.FieldsCorrect;
  s.MnkFit = Figures(ToRationals(c.Mnk.Coefficients), s.X, s.Y, &s.MnkResiduals);
  if (Weak(c)) {
    s.Centred = TryCentred(s);
    s.SaferDegree = TrySaferDegree(s);
  }
  s.Verdict = FitVerdict(s, c, terms);
  s.Verdict[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Verdict[0])));
  return s;
}

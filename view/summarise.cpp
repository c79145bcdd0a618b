// SPDX-License-Identifier: MIT
#include "view/summarise.h"

#include <set>

#include "dialogue/failure_report.h"
#include "dialogue/number_tokens.h"
#include "view/advice.h"
#include "view/mnk_fit.h"
#include "view/rational.h"
#include "view/statistics.h"
#include "view/thresholds.h"

namespace {

FailureFacts Facts(const ProgramFailure& failure, bool whileReading) {
  FailureFacts facts;
  facts.Class = FailureClassName(failure.Kind);
  const ReportText report = FormatFailureReport(failure, "mnk");
  facts.Message.assign(report.Text + report.MessageStart, report.Length - report.MessageStart);
  facts.Kind = failure.Kind;
  facts.Detail = failure.Detail;
  facts.WhileReading = whileReading;
  return facts;
}

// The facts of a reading that failed: mnk's report, and where a malformed
// number stands.
FailureFacts ReadingFailure(const MnkReading& reading, const ViewInput& input) {
  FailureFacts facts = Facts(*reading.Failure, true);
  if (facts.Kind == FailureKind::InOut && facts.Detail == InvalidNumericInput &&
      reading.Malformed.Length != 0) {
    facts.HaveToken = true;
    facts.Token.assign(reinterpret_cast<const char*>(reading.Malformed.Bytes),
                       reading.Malformed.Length);
    input.Place(reading.Malformed.Offset, facts.Line, facts.Column);
  }
  return facts;
}

// 1. mnk's side: its coefficients, their accuracy and that of their fields,
//    and the residuals of its polynomial; or its failure.
void MnkSide(const FitPair& c, Summary& s) {
  if (c.Mnk.Failure) {
    s.Failure = Facts(*c.Mnk.Failure, false);
    return;
  }
  s.Solved = true;
  s.Coefficients = c.Rows;
  s.WeakestDigits = c.Weakest;
  s.WeakestPrintedDigits = c.WeakestPrinted;
  s.AllFieldsCorrect = c.FieldsCorrect;
  s.MnkFit = ResidualFigures{};  // no points: nothing to sum
  if (s.X.empty()) return;
  const ExactResiduals mnk = Residuals(ToRationals(c.Mnk.Coefficients), c.Scaled);
  s.MnkFit = Figures(mnk, s.X.size());
  s.MnkResiduals = mnk.PerPoint;
}

// What the statistics take from the exact side.
struct ExactSideFacts {
  ExactResiduals Residuals;
  std::vector<mpq_class> InverseDiagonal;
};

// 2. The exact side: the exact coefficients, the condition of the normal
//    matrix, the exact fit's residuals and those of the printed fields.
std::optional<ExactSideFacts> ExactSide(const FitPair& c, Summary& s) {
  const int terms = s.Degree + 1;
  s.Singular = terms > 0 && !c.Exact;
  if (!c.Exact) return std::nullopt;
  s.Exact = *c.Exact;
  for (const mpq_class& e : *c.Exact) s.ExactCoefficients.push_back(NearestDouble(e));
  if (terms <= 0) return std::nullopt;
  const std::optional<NormalInverse> inverse = InvertNormalEquations(c.System);
  s.Condition = inverse->Condition;
  ExactSideFacts exact{Residuals(*c.Exact, c.Scaled), inverse->Diagonal};
  s.ExactFit = Figures(exact.Residuals, s.X.size());
  if (s.Solved && !s.X.empty())
    s.PrintedFit = Figures(Residuals(PrintedValues(c), c.Scaled), s.X.size());
  return exact;
}

// 3. The statistics of the exact fit.
void StatisticsStep(const ExactSideFacts& exact, Summary& s) {
  s.Statistics = Statistics({s.Exact, exact.InverseDiagonal, exact.Residuals.SumOfSquares,
                             exact.Residuals.TotalSumOfSquares, static_cast<long>(s.X.size())});
}

// The points' real tokens as typed, a pair per point; the input may end
// before the last of them, and mnk reads the missing ones as 0.
void SplitTokens(const std::vector<std::string>& tokens, size_t points, AdviceInput& in) {
  for (size_t p = 0; p < points; ++p) {
    in.XTokens.push_back(2 * p < tokens.size() ? tokens[2 * p] : "0");
    in.YTokens.push_back(2 * p + 1 < tokens.size() ? tokens[2 * p + 1] : "0");
  }
}

// 4. A way out, each run through mnk's own code: when mnk's fit is weak,
//    centring or a lower degree; when the fields lose digits, rescaling.
void AdviceStep(const FitPair& c, const ExactSideFacts& exact, const MnkReading& reading,
                Summary& s) {
  AdviceInput in{s.X, s.Y, {}, {}, s.Degree, s.Exact, exact.Residuals.SumOfSquares, c.Scaled};
  SplitTokens(reading.Tokens, s.X.size(), in);
  if (Weak(c)) {
    s.Centred = TryCentred(in);
    s.Lower = TryLowerDegree(in);
  }
  if (s.WeakestPrintedDigits < TrustedDigits) s.Rescaled = TryRescaled(in);
}

}  // namespace

Summary Summarise(ViewInput& input) {
  Summary s;
  // 1. mnk's side: read as mnk reads, without the prompts, keeping the
  //    tokens as typed; then fitted as mnk fits.
  const MnkReading reading = ReadAsMnk(input);
  s.PointCount = reading.PointCount;
  s.Degree = reading.Degree;
  if (reading.Failure) {
    s.DegreeRead = reading.Failure->Kind != FailureKind::PointLimit;
    s.Failure = ReadingFailure(reading, input);
    return s;
  }
  s.X = reading.X;
  s.Y = reading.Y;
  s.DistinctAbscissas = static_cast<int>(std::set<double>(s.X.begin(), s.X.end()).size());
  const FitPair c = FitBeside(reading);
  MnkSide(c, s);
  // 2. and 3. The exact side and its statistics, also when mnk fails.
  const std::optional<ExactSideFacts> exact = ExactSide(c, s);
  if (!exact) return s;
  StatisticsStep(*exact, s);
  // 4. The advice, when mnk completed its fit.
  if (s.Solved) AdviceStep(c, *exact, reading, s);
  return s;
}

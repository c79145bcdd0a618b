// SPDX-License-Identifier: MIT
#include "view/comparison.h"

#include "dialogue/answers.h"
#include "dialogue/buffer_streams.h"
#include "dialogue/coefficient_report.h"
#include "dialogue/render.h"
#include "solver/least_squares.h"
#include "view/accuracy.h"
#include "view/analysis.h"
#include "view/input.h"
#include "view/rational.h"
#include "view/statistics.h"

namespace {

// Collects what the console writes.
class StringSink final : public ByteSink {
 public:
  SinkKind Kind() override { return SinkKind::Other; }
  // Appends, so the text comes out whole however the console splits its output into writes.
  int32_t Write(const uint8_t* bytes, size_t length) override {
    text.append(reinterpret_cast<const char*>(bytes), length);
    return 0;
  }
  std::string text;
};

// Takes the workspace by value because Solve leaves the coefficients in Rhs, and the caller's
// points must stay as they were. After a failure Fields and Coefficients are both empty.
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
  // Without the flush, the end of the report could still sit in the console when the text is
  // split.
  console.Flush();
  // Each line is "a", the power in two characters, "=", the field, CR LF.
  for (size_t at = 0; at < sink.text.size();) {
    const size_t end = sink.text.find("\r\n", at);
    const size_t equals = sink.text.find('=', at);
    // In "a 2= 1.5" the equals sign is at 3 and CR at 8, so the 4 characters " 1.5" are kept,
    // leading blank included.
    fit.Fields.push_back(sink.text.substr(equals + 1, end - equals - 1));
    at = end + 2;
  }
  // Rhs counts from 1: the coefficient of power k is in slot k + 1.
  for (int k = 0; k <= w.Degree; ++k) fit.Coefficients.push_back(w.Rhs[k + 1]);
  return fit;
}

// Width and decimals must agree with those of the coefficient report, because Row compares the two
// texts character by character.
std::string FieldOf(double value) {
  const Field f = RenderFixed(ExtendedReal::Widen(value), 15, 8);
  return std::string(f.Text, f.Length);
}

// Needs Mnk and Exact set in the comparison beforehand. With no exact solution the row carries
// only power, field and mnk's value.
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
  // The difference is taken in rationals and rounded once, so no digits cancel when the two values
  // are close.
  row.AbsoluteError = NearestDouble(abs(ToRational(row.Mnk) - exact));
  row.FieldCorrect = row.Field == row.ExactField;
  // Measured against the exact value, not ExactField: a small coefficient's field can be correct
  // and still keep few digits.
  row.PrintedDigits = CorrectDigits(FieldValue(row.Field), exact);
  return row;
}

}  // namespace

// The workspace arrays count from 1, so point p goes to slot p + 1. y needs at least as many
// values as x, and the count must fit the arrays.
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

Rationals ToRationals(const Points& values) {
  Rationals r;
  for (double v : values) r.push_back(ToRational(v));
  return r;
}

// x and y must be the points already in w: mnk's side uses the workspace, the exact side these
// vectors.
Comparison Compare(const FitWorkspace& w, const Points& x, const Points& y) {
  Comparison c;
  c.Mnk = RunMnkFit(w);
  const int terms = w.Degree + 1;
  c.System = WholeNormalEquations(ScalePoints(x, y), terms);
  c.Exact = SolveNormalEquations(c.System);
  // Returns only after the exact solution is tried, so a caller can still tell whether the system
  // was singular when mnk failed.
  if (c.Mnk.Failure) return c;
  for (size_t k = 0; k < c.Mnk.Coefficients.size(); ++k) {
    c.Rows.push_back(Row(c, k));
    c.Weakest = std::min(c.Weakest, c.Rows.back().Digits);
    c.WeakestPrinted = std::min(c.WeakestPrinted, c.Rows.back().PrintedDigits);
    c.FieldsCorrect = c.FieldsCorrect && c.Rows.back().FieldCorrect;
  }
  return c;
}

// False also covers a failed solver and a singular system, so it does not by itself mean a good
// fit.
bool Weak(const Comparison& c) {
  return !c.Mnk.Failure && c.Exact && (c.Weakest < TrustedDigits || !c.FieldsCorrect);
}

Rationals PrintedValues(const Comparison& c) {
  Rationals values;
  for (const std::string& field : c.Mnk.Fields) values.push_back(FieldValue(field));
  return values;
}

ResidualFigures Figures(const ExactResiduals& r, size_t count) {
  ResidualFigures f;
  // With no points the mean square below would divide by zero.
  if (count == 0) return f;
  f.SumOfSquares = NearestDouble(r.SumOfSquares);
  f.RootMeanSquare = SquareRoot(r.SumOfSquares / static_cast<unsigned long>(count));
  // Equal ordinates make the total 0, and RSquared is then left unset. Sums of 2 and 8 give 1 -
  // 2/8 = 0.75.
  if (sgn(r.TotalSumOfSquares) != 0)
    f.RSquared = NearestDouble(1 - r.SumOfSquares / r.TotalSumOfSquares);
  f.LargestAbsolute = NearestDouble(r.Largest);
  f.LargestAt = static_cast<int>(r.LargestAt) + 1;
  return f;
}

// A reading failure returns with no points and no Fit.
TextFit FitText(const std::string& dialogue) {
  TextFit t;
  PrepareArithmetic();
  FitWorkspace w{};
  ViewInput input(dialogue);
  NullSink sink;
  Console console(input, sink);
  try {
    ReadAnswers(console, w, Prompts::Hidden);
  } catch (const ProgramFailure& failure) {
    t.ReadingFailure = failure;
    return t;
  }
  // Takes the doubles the reading stored, not the decimals typed, so rounding on input does not
  // count against the solver.
  for (int p = 1; p <= w.PointCount; ++p) {
    t.X.push_back(w.PointX[p]);
    t.Y.push_back(w.PointY[p]);
  }
  t.Degree = w.Degree;
  t.Fit = Compare(w, t.X, t.Y);
  return t;
}

// SPDX-License-Identifier: MIT
#include "view/mnk_fit.h"

#include "dialogue/answers.h"
#include "dialogue/buffer_streams.h"
#include "dialogue/coefficient_report.h"
#include "solver/least_squares.h"
#include "view/input.h"
#include "view/rational.h"
#include "view/statistics.h"
#include "view/thresholds.h"

namespace {

// Keeps the text of every real number token the console takes.
class TokenLog final : public Console::RealTokenWatcher {
 public:
  explicit TokenLog(std::vector<std::string>& tokens) : tokens_(tokens) {}
  void Taken(const uint8_t* bytes, size_t length) override {
    tokens_.emplace_back(reinterpret_cast<const char*>(bytes), length);
  }

 private:
  std::vector<std::string>& tokens_;
};

// Copies exactly Length characters, so nothing here relies on a terminator after the field's text.
std::string FieldText(double value) {
  const Field f = CoefficientField(value);
  return std::string(f.Text, f.Length);
}

// The workspace comes by value because the coefficients are read back out of Rhs after the solve;
// the caller's copy stays as it was. On a failure both lists stay empty.
MnkFit RunMnkFit(FitWorkspace w) {
  MnkFit fit;
  try {
    Solve(w);
  } catch (const ProgramFailure& failure) {
    fit.Failure = failure;
    return fit;
  }
  // Rhs counts from 1, so the coefficient of power k is in Rhs[k + 1]: degree 2 takes Rhs[1] to
  // Rhs[3].
  for (int k = 0; k <= w.Degree; ++k) {
    fit.Coefficients.push_back(w.Rhs[k + 1]);
    fit.Fields.push_back(FieldText(w.Rhs[k + 1]));
  }
  return fit;
}

// Rebuilds a fresh workspace from the stored points, moving them from index 0 back to the solver's
// index 1; everything not set here starts at zero.
FitWorkspace Answers(const MnkReading& reading) {
  FitWorkspace w{};
  w.PointCount = reading.PointCount;
  w.Degree = reading.Degree;
  for (size_t p = 0; p < reading.X.size(); ++p) {
    w.PointX[p + 1] = reading.X[p];
    w.PointY[p + 1] = reading.Y[p];
  }
  return w;
}

// Without an exact solution the row carries only mnk's double and its field, and HaveExact keeps
// its default.
CoefficientRow Row(const FitPair& c, size_t k) {
  CoefficientRow row;
  row.Power = static_cast<int>(k);
  row.Field = c.Mnk.Fields[k];
  row.Mnk = c.Mnk.Coefficients[k];
  if (!c.Exact) return row;
  const mpq_class& exact = (*c.Exact)[k];
  row.HaveExact = true;
  row.Exact = NearestDouble(exact);
  row.ExactValue = exact;
  row.ExactField = FieldText(row.Exact);
  row.IsExact = ToRational(row.Mnk) == exact;
  row.Digits = CorrectDigits(row.Mnk, exact);
  // The difference is taken between rationals and rounded once; subtracting the already rounded
  // row.Exact would mix its rounding error into the figure.
  row.AbsoluteError = NearestDouble(abs(ToRational(row.Mnk) - exact));
  // Compares texts, so two different doubles that print alike count as correct.
  row.FieldCorrect = row.Field == row.ExactField;
  row.PrintedDigits = CorrectDigits(FieldValue(row.Field), exact);
  return row;
}

}  // namespace

MnkReading ReadAsMnk(ViewInput& input) {
  MnkReading r;
  PrepareArithmetic();
  FitWorkspace w{};
  MemorySink sink;  // the prompts are hidden: nothing is written
  Console console(input, sink);
  TokenLog log(r.Tokens);
  console.RealTokens = &log;
  // The input keeps the place of the console's first malformed token, and
  // stops watching it when the console ends, however the reading ends.
  struct Watching {
    ViewInput& In;
    // Declared after the console, this guard is destroyed before it, so the input never holds a
    // pointer into a console that is gone.
    ~Watching() { In.Watch(nullptr); }
  } watching{input};
  input.Watch(&console.FirstMalformed);
  try {
    ReadAnswers(console, w, Prompts::Hidden);
  } catch (const ProgramFailure& failure) {
    r.Failure = failure;
  }
  // These are copied after a failure too, as far as the reading got; the points follow only when
  // it succeeded.
  r.PointCount = w.PointCount;
  r.Degree = w.Degree;
  r.Malformed = console.FirstMalformed;
  if (r.Failure) return r;
  for (int p = 1; p <= w.PointCount; ++p) {
    r.X.push_back(w.PointX[p]);
    r.Y.push_back(w.PointY[p]);
  }
  return r;
}

Rationals ToRationals(const Points& values) {
  Rationals r;
  for (double v : values) r.push_back(ToRational(v));
  return r;
}

// Expects a reading without a failure, as FitText ensures. The exact side is computed even when
// mnk's solver fails; then Rows stays empty and both minimums stay at MaxDigits.
FitPair FitBeside(const MnkReading& reading) {
  FitPair c;
  c.Mnk = RunMnkFit(Answers(reading));
  c.Scaled = ScalePoints(reading.X, reading.Y);
  c.System = WholeNormalEquations(c.Scaled, reading.Degree + 1);
  c.Exact = SolveNormalEquations(c.System);
  if (c.Mnk.Failure) return c;
  for (size_t k = 0; k < c.Mnk.Coefficients.size(); ++k) {
    c.Rows.push_back(Row(c, k));
    // The lowest count over the coefficients decides: 12, 9 and 15 digits leave 9.
    c.Weakest = std::min(c.Weakest, c.Rows.back().Digits);
    c.WeakestPrinted = std::min(c.WeakestPrinted, c.Rows.back().PrintedDigits);
    c.FieldsCorrect = c.FieldsCorrect && c.Rows.back().FieldCorrect;
  }
  return c;
}

bool Weak(const FitPair& c) {
  return !c.Mnk.Failure && c.Exact && WeakFit(c.Weakest, c.FieldsCorrect);
}

Rationals PrintedValues(const FitPair& c) {
  Rationals values;
  for (const std::string& field : c.Mnk.Fields) values.push_back(FieldValue(field));
  return values;
}

ResidualFigures Figures(const ExactResiduals& r, size_t count) {
  ResidualFigures f;
  // No points leave the default figures and avoid the division by count below.
  if (count == 0) return f;
  f.Squares = r.SumOfSquares;
  f.SumOfSquares = NearestDouble(r.SumOfSquares);
  f.RootMeanSquare = SquareRoot(r.SumOfSquares / static_cast<unsigned long>(count));
  // When all ordinates are equal the total is zero, and RSquared is left unset instead of dividing
  // by it.
  if (sgn(r.TotalSumOfSquares) != 0)
    f.RSquared = NearestDouble(1 - r.SumOfSquares / r.TotalSumOfSquares);
  f.LargestAbsolute = NearestDouble(r.Largest);
  // Points are numbered from 1 for the reader: index 0 is shown as point 1.
  f.LargestAt = static_cast<int>(r.LargestAt) + 1;
  return f;
}

TextFit FitText(const std::string& dialogue) {
  TextFit t;
  ViewInput input(dialogue);
  t.Reading = ReadAsMnk(input);
  if (!t.Reading.Failure) t.Fit = FitBeside(t.Reading);
  return t;
}

// SPDX-License-Identifier: MIT
#include "view/json_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// A finite double as a JSON number (it reads back to the same double);
// JSON has no infinities, so those are null.
json Number(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

json Row(const CoefficientRow& row) {
  return {{"power", row.Power},
          {"field", row.Field},
          {"mnk", Number(row.Mnk)},
          {"exact", row.HaveExact ? Number(row.Exact) : json(nullptr)},
          {"exact_text", row.HaveExact ? json(row.ExactText) : json(nullptr)},
          {"digits", row.HaveExact ? json(row.Digits) : json(nullptr)},
          {"field_correct", row.HaveExact ? json(row.FieldCorrect) : json(nullptr)},
          {"printed_digits", row.HaveExact ? json(row.PrintedDigits) : json(nullptr)}};
}

json Rows(const std::vector<CoefficientRow>& rows) {
  json out = json::array();
  for (const CoefficientRow& row : rows) out.push_back(Row(row));
  return out;
}

json Optional(const std::optional<double>& v) {
  return v ? Number(*v) : json(nullptr);
}

// The fit's rows with the exact fit's statistics of each coefficient.
json FitRows(const Summary& s) {
  json out = Rows(s.Coefficients);
  for (size_t k = 0; k < out.size(); ++k) {
    const CoefficientStatistics none;
    const CoefficientStatistics& c = s.Statistics && k < s.Statistics->Coefficients.size()
                                         ? s.Statistics->Coefficients[k]
                                         : none;
    out[k]["standard_error"] = Optional(c.StandardError);
    out[k]["t"] = Optional(c.T);
    out[k]["p"] = Optional(c.P);
  }
  return out;
}

json Statistics(const std::optional<FitStatistics>& st) {
  if (!st) return nullptr;
  return {{"df", st->Df},
          {"residual_standard_error", Optional(st->ResidualStandardError)},
          {"r_squared", Optional(st->RSquared)},
          {"adjusted_r_squared", Optional(st->AdjustedRSquared)},
          {"f", Optional(st->F)},
          {"f_p", Optional(st->FP)},
          {"absent", st->Absent.empty() ? json(nullptr) : json(st->Absent)}};
}

json Lower(const std::optional<LowerDegree>& l) {
  if (!l) return nullptr;
  return {{"degree", l->Degree}, {"p", Number(l->P)}, {"coefficients", Rows(l->Coefficients)}};
}

json Rescaled(const std::optional<RescaledRetry>& r) {
  if (!r) return nullptr;
  return {{"x_scale", Number(r->XScale)},
          {"y_scale", Number(r->YScale)},
          {"weakest_digits", r->WeakestDigits},
          {"weakest_printed_digits", r->WeakestPrintedDigits},
          {"coefficients", Rows(r->Coefficients)}};
}

json Figures(const std::optional<ResidualFigures>& f) {
  if (!f) return nullptr;
  return {{"sum_of_squares", Number(f->SumOfSquares)},
          {"root_mean_square", Number(f->RootMeanSquare)},
          {"r_squared", f->RSquared ? Number(*f->RSquared) : json(nullptr)},
          {"largest_residual", Number(f->LargestAbsolute)},
          {"largest_at_point", f->LargestAt}};
}

json Failure(const std::optional<FailureFacts>& f) {
  if (!f) return nullptr;
  json out = {{"class", f->Class}, {"message", f->Message}, {"explanation", f->Explanation}};
  if (f->HaveToken) {
    out["line"] = f->Line;
    out["column"] = f->Column;
    out["token"] = f->Token;
  }
  return out;
}

json Centred(const std::optional<CentredRetry>& c) {
  if (!c) return nullptr;
  return {{"mean", Number(c->Mean)},
          {"weakest_digits", c->WeakestDigits},
          {"fields_correct", c->FieldsCorrect},
          {"coefficients", Rows(c->Coefficients)}};
}

json Facts(const Summary& s) {
  json exact = json::array();
  for (double v : s.ExactCoefficients) exact.push_back(Number(v));
  const json out = {
      {"points", s.PointCount},
      {"degree", s.DegreeRead ? json(s.Degree) : json(nullptr)},
      {"coefficients", FitRows(s)},
      {"condition", s.Condition ? Number(*s.Condition) : json(nullptr)},
      {"failure", Failure(s.Failure)},
      {"verdict", s.Verdict},
      {"singular", s.Singular},
      {"exact_solution", s.Singular ? json(nullptr) : exact},
      {"weakest_digits", s.Solved && !s.Singular ? json(s.WeakestDigits) : json(nullptr)},
      {"weakest_printed_digits",
       s.Solved && !s.Singular ? json(s.WeakestPrintedDigits) : json(nullptr)},
      {"verdict_word", s.VerdictWord},
      {"printed_warning", s.PrintedWarning.empty() ? json(nullptr) : json(s.PrintedWarning)},
      {"residuals",
       {{"mnk", Figures(s.MnkFit)},
        {"exact", Figures(s.ExactFit)},
        {"printed", Figures(s.PrintedFit)}}},
      {"statistics", Statistics(s.Statistics)},
      {"centred", Centred(s.Centred)},
      {"rescaled", Rescaled(s.Rescaled)},
      {"lower_degree", s.SaferDegree ? json(*s.SaferDegree) : json(nullptr)},
      {"lower", Lower(s.Lower)},
  };
  return out;
}

// Every text is ASCII or UTF-8 the program made, but a file name may be
// neither: a byte that is not UTF-8 is replaced rather than thrown over.
std::string Dumped(const json& j, int indent) {
  return j.dump(indent, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string JsonReport(const Summary& s) {
  return Dumped(Facts(s), 2);
}

std::string JsonLine(const Summary& s, const std::string& file) {
  const json facts = Facts(s);
  json line = {{"file", file}};
  for (const auto& [key, value] : facts.items()) line[key] = value;
  return Dumped(line, -1);
}

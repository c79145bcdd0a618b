// SPDX-License-Identifier: MIT
#include "view/json_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "view/words.h"

namespace {

using json = nlohmann::ordered_json;

// A finite double as a JSON number (it reads back to the same double);
// JSON has no infinities, so those are null.
json Number(double v) {
  // NaN fails this test as the infinities do, so it too becomes null.
  return std::isfinite(v) ? json(v) : json(nullptr);
}

// The keys are the same for every row, so a script can look them up without testing for them. The
// five that rest on an exact value are null together when HaveExact is false; power, field and mnk
// are given either way.
json Row(const CoefficientRow& row) {
  return {{"power", row.Power},
          {"field", row.Field},
          {"mnk", Number(row.Mnk)},
          {"exact", row.HaveExact ? Number(row.Exact) : json(nullptr)},
          {"exact_text", row.HaveExact ? json(ExactText(row)) : json(nullptr)},
          {"digits", row.HaveExact ? json(row.Digits) : json(nullptr)},
          {"field_correct", row.HaveExact ? json(row.FieldCorrect) : json(nullptr)},
          {"printed_digits", row.HaveExact ? json(row.PrintedDigits) : json(nullptr)}};
}

// Starting from json::array() makes an empty vector come out as []; a default-constructed json
// would come out as null.
json Rows(const std::vector<CoefficientRow>& rows) {
  json out = json::array();
  for (const CoefficientRow& row : rows) out.push_back(Row(row));
  return out;
}

// Null stands for two cases here: no value at all, and a value that Number finds not finite.
json Optional(const std::optional<double>& v) {
  return v ? Number(*v) : json(nullptr);
}

// The fit's rows with the exact fit's statistics of each coefficient.
json FitRows(const Summary& s) {
  json out = Rows(s.Coefficients);
  for (size_t k = 0; k < out.size(); ++k) {
    // Rows and statistics are matched by index, and there may be fewer statistics than rows, or
    // none. With three rows and two statistics, the row at k = 2 takes this default-constructed
    // one, so its three keys are still written.
    const CoefficientStatistics none;
    const CoefficientStatistics& c = s.Statistics && k < s.Statistics->Coefficients.size()
                                         ? s.Statistics->Coefficients[k]
                                         : none;
    // The object keeps insertion order, so these keys follow the ones Row wrote.
    out[k]["standard_error"] = Optional(c.StandardError);
    out[k]["t"] = Optional(c.T);
    out[k]["p"] = Optional(c.P);
  }
  return out;
}

// The codes of the judgement's enumerations, in their order.
const char* AbsenceCode(Absence absence) {
  // Indexed by the enumerator's value with no bounds check: a new Absence needs its code here, at
  // the same position, or the lookup reads past the end.
  static const char* const codes[] = {"equal_ordinates", "no_degrees_of_freedom", "exact_fit",
                                      "degree_zero"};
  return codes[static_cast<size_t>(absence)];
}

// Without statistics the whole object is null, and the reasons in a.Absent go with it. Otherwise
// "absent" is null when there is no text, while "absent_codes" stays an array, perhaps an empty
// one.
json Statistics(const std::optional<FitStatistics>& st, const Assessment& a) {
  if (!st) return nullptr;
  const std::string absent = AbsentText(a);
  json codes = json::array();
  for (const Absence absence : a.Absent) codes.push_back(AbsenceCode(absence));
  return {{"df", st->Df},
          {"residual_standard_error", Optional(st->ResidualStandardError)},
          {"r_squared", Optional(st->RSquared)},
          {"adjusted_r_squared", Optional(st->AdjustedRSquared)},
          {"f", Optional(st->F)},
          {"f_p", Optional(st->FP)},
          {"absent", absent.empty() ? json(nullptr) : json(absent)},
          {"absent_codes", codes}};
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

const char* CauseCode(FailureCause cause) {
  // In the order of FailureCause, under the same rule as the codes in AbsenceCode.
  static const char* const codes[] = {"read_error",      "malformed_number",    "too_many_points",
                                      "degree_too_high", "number_beyond_range", "solver_overflow",
                                      "singular_pivot",  "rounded_pivot"};
  return codes[static_cast<size_t>(cause)];
}

json Failure(const Summary& s, const Assessment& a) {
  if (!s.Failure) return nullptr;
  const FailureFacts& f = *s.Failure;
  json out = {
      {"class", f.Class}, {"message", f.Message}, {"explanation", FailureExplanation(s, a)}};
  // Unlike the other facts, these three keys are left out, not null, when the failure has no
  // token; a script must test for them.
  if (f.HaveToken) {
    out["line"] = f.Line;
    out["column"] = f.Column;
    out["token"] = PrintableToken(f.Token);
  }
  // The cause comes from the assessment, not from the failure's own facts, and is null when none
  // was settled on.
  out["cause"] = a.Cause ? json(CauseCode(*a.Cause)) : json(nullptr);
  return out;
}

// The codes of the printed warnings, with the coefficient each concerns.
json Warnings(const Assessment& a) {
  json out = json::array();
  for (const PrintedWarning& w : a.Warnings) {
    if (w.Code == WarningCode::PrintedFitTooFar) {
      out.push_back({{"code", "printed_fit_too_far"}});
    } else {
      // Every code other than PrintedFitTooFar lands here, so a new WarningCode needs a branch of
      // its own or it is reported under this name.
      out.push_back({{"code", "significant_field_loses_digits"},
                     {"power", w.Power},
                     {"p", Number(w.P)},
                     {"printed_digits", w.Digits}});
    }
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

// Builds the object both public functions write. `a` must be the assessment of this same `s`, as
// the two are mixed freely below.
json Facts(const Summary& s, const Assessment& a) {
  json exact = json::array();
  for (double v : s.ExactCoefficients) exact.push_back(Number(v));
  const std::string warning = PrintedWarningText(s, a);
  // Keys are written out in the order listed here. The weakest digits are null unless DigitsKnown,
  // so that an unknown count is not taken for a real one; "lower_degree" and "lower" both hang on
  // s.Lower and are null together.
  const json out = {
      {"points", s.PointCount},
      {"degree", s.DegreeRead ? json(s.Degree) : json(nullptr)},
      {"coefficients", FitRows(s)},
      {"condition", s.Condition ? Number(*s.Condition) : json(nullptr)},
      {"failure", Failure(s, a)},
      {"verdict", VerdictText(s, a)},
      {"singular", s.Singular},
      {"exact_solution", s.Singular ? json(nullptr) : exact},
      {"weakest_digits", a.DigitsKnown ? json(s.WeakestDigits) : json(nullptr)},
      {"weakest_printed_digits", a.DigitsKnown ? json(s.WeakestPrintedDigits) : json(nullptr)},
      {"verdict_word", VerdictWordText(a.Word)},
      {"printed_warning", warning.empty() ? json(nullptr) : json(warning)},
      {"residuals",
       {{"mnk", Figures(s.MnkFit)},
        {"exact", Figures(s.ExactFit)},
        {"printed", Figures(s.PrintedFit)}}},
      {"statistics", Statistics(s.Statistics, a)},
      {"centred", Centred(s.Centred)},
      {"rescaled", Rescaled(s.Rescaled)},
      {"lower_degree", s.Lower ? json(s.Lower->Degree) : json(nullptr)},
      {"lower", Lower(s.Lower)},
      {"warnings", Warnings(a)},
  };
  return out;
}

// Every text is ASCII or UTF-8 the program made, but a file name may be
// neither: a byte that is not UTF-8 is replaced rather than thrown over.
std::string Dumped(const json& j, int indent) {
  return j.dump(indent, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string JsonReport(const Summary& s, const Assessment& a) {
  return Dumped(Facts(s, a), 2);
}

std::string JsonLine(const Summary& s, const Assessment& a, const std::string& file) {
  // Held in a variable because items() refers to the object it is called on, which must outlive
  // the loop.
  const json facts = Facts(s, a);
  // "file" goes in before the facts are copied, since insertion order puts it first; no fact has
  // that key, so it is not overwritten.
  json line = {{"file", file}};
  for (const auto& [key, value] : facts.items()) line[key] = value;
  return Dumped(line, -1);
}

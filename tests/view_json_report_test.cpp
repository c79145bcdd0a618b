// SPDX-License-Identifier: MIT
// The JSON report: every text in words keeps its key, and beside it stands
// its twin for programs (verdict_word, warnings, statistics.absent_codes,
// failure.cause), which says the same as the words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/view_test_support.h"
#include "view/json_report.h"

namespace {

using json = nlohmann::json;

json JsonOf(const std::string& input) {
  const Summary s = Of(input);
  return json::parse(JsonReport(s, Assess(s)));
}

std::vector<std::string> Codes(const json& list, const char* key = nullptr) {
  std::vector<std::string> codes;
  for (const json& c : list)
    codes.push_back(key ? c[key].get<std::string>() : c.get<std::string>());
  return codes;
}

struct TwinCase {
  const char* edge;
  std::string input;
  const char* word;
  const char* cause;  // "" when mnk does not fail
  std::vector<std::string> warnings, absent;
  const char* absentPart;  // a part of statistics.absent, "" when it is null
};

// A slope of 3e-9 with 1 % of noise: significant, and its field of 8
// decimals keeps no digit of it; the printed polynomial, a constant, fits
// far worse than the exact line.
const char TinySlope[] = "5\n0 1e-11\n1 3.0e-9\n2 6.02e-9\n3 8.99e-9\n4 1.2e-8\n1\n\n";

TEST(ViewJsonReport, EveryTextHasItsTwinForPrograms) {
  const TwinCase cases[] = {
      {"an exact line",
       "3\n0 1\n1 3\n2 5\n1\n",
       "trusted",
       "",
       {},
       {"exact_fit"},
       "residual sum of squares 0"},
      {"a line through two points",
       "2\n0 1\n1 3\n1\n",
       "trusted",
       "",
       {},
       {"no_degrees_of_freedom"},
       "0 degrees of freedom"},
      {"equal ordinates",
       "3\n0 2\n1 2\n2 2\n1\n",
       "trusted",
       "",
       {},
       {"equal_ordinates", "exact_fit"},
       "every ordinate is the same"},
      {"degree 0",
       "3\n0 1\n1 2\n2 6\n0\n",
       "trusted",
       "",
       {},
       {"degree_zero"},
       "degree 0 has no term beyond the constant"},
      {"a significant slope lost in its field",
       TinySlope,
       "weak",
       "",
       {"printed_fit_too_far", "significant_field_loses_digits"},
       {},
       ""},
      {"a malformed number", "1\n1,5 2\n0\n", "fails", "malformed_number", {}, {}, ""},
      {"a count refused", "51\n", "refused", "too_many_points", {}, {}, ""},
      {"a degree refused", "2\n0 1\n1 2\n9\n", "refused", "degree_too_high", {}, {}, ""},
      {"a number beyond the double range",
       "1\n1e400 1\n0\n",
       "fails",
       "number_beyond_range",
       {},
       {},
       ""},
      {"a power sum beyond the double range",
       "2\n1e200 1\n2e200 2\n1\n",
       "fails",
       "solver_overflow",
       {},
       {"no_degrees_of_freedom"},
       "0 degrees of freedom"},
      {"a repeated abscissa", "2\n2 1\n2 3\n1\n", "singular", "singular_pivot", {}, {}, ""},
      {"a zero pivot of a regular system",
       "2\n2147483648 1\n2147483649 2\n1\n",
       "fails",
       "rounded_pivot",
       {},
       {"no_degrees_of_freedom"},
       "0 degrees of freedom"},
  };
  for (const TwinCase& c : cases) {
    const json j = JsonOf(c.input);
    EXPECT_EQ(j["verdict_word"], c.word) << c.edge;
    ASSERT_TRUE(j["verdict"].is_string()) << c.edge;
    if (*c.cause == '\0') {
      EXPECT_TRUE(j["failure"].is_null()) << c.edge;
    } else {
      EXPECT_EQ(j["failure"]["cause"], c.cause) << c.edge;
      EXPECT_TRUE(j["failure"]["explanation"].is_string()) << c.edge;
    }
    EXPECT_EQ(Codes(j["warnings"], "code"), c.warnings) << c.edge;
    EXPECT_EQ(j["printed_warning"].is_null(), c.warnings.empty()) << c.edge;
    if (j["statistics"].is_null()) {
      EXPECT_TRUE(c.absent.empty()) << c.edge;
      continue;
    }
    EXPECT_EQ(Codes(j["statistics"]["absent_codes"]), c.absent) << c.edge;
    const json& absent = j["statistics"]["absent"];
    if (*c.absentPart == '\0') {
      EXPECT_TRUE(absent.is_null()) << c.edge;
    } else {
      ASSERT_TRUE(absent.is_string()) << c.edge;
      EXPECT_NE(absent.get<std::string>().find(c.absentPart), std::string::npos) << c.edge;
    }
  }
}

TEST(ViewJsonReport, AWarningOnAFieldNamesItsCoefficient) {
  const json j = JsonOf(TinySlope);
  ASSERT_EQ(j["warnings"].size(), 2u);
  const json& field = j["warnings"][1];
  EXPECT_EQ(field["power"], 1);
  EXPECT_EQ(field["printed_digits"], 0);
  EXPECT_EQ(field["p"], j["coefficients"][1]["p"]);  // the coefficient's own p value
  EXPECT_LT(field["p"].get<double>(), 0.05);
  EXPECT_NE(j["printed_warning"].get<std::string>().find("a 1 is significant"), std::string::npos)
      << j["printed_warning"];
}

TEST(ViewJsonReport, AFigureIsNullWhereTheJudgementKnowsItNot) {
  // A summary made here: mnk solved and a lower degree is offered, but the
  // judgement knows no digits; the JSON shows what it is told.
  Summary s;
  s.PointCount = 4;
  s.Degree = 2;
  s.Solved = true;
  s.WeakestDigits = 9;
  s.Lower = LowerDegree{};
  s.Lower->Degree = 1;
  s.Lower->P = 0.5;
  Assessment a;
  a.DigitsKnown = false;
  a.Word = VerdictWord::Weak;
  a.Absent = {Absence::ExactFit};
  const json j = json::parse(JsonReport(s, a));
  EXPECT_TRUE(j["weakest_digits"].is_null());
  EXPECT_EQ(j["lower_degree"], 1);
  EXPECT_EQ(j["lower"]["p"], 0.5);
  EXPECT_EQ(j["verdict_word"], "weak");
  EXPECT_TRUE(j["statistics"].is_null()) << "no statistics in the summary, none in the JSON";
  a.DigitsKnown = true;
  EXPECT_EQ(json::parse(JsonReport(s, a))["weakest_digits"], 9);
  // One line for many files: the file first, then the same keys.
  const nlohmann::ordered_json line = nlohmann::ordered_json::parse(JsonLine(s, a, "x.in"));
  EXPECT_EQ(line.begin().key(), "file");
  EXPECT_EQ(line["file"], "x.in");
  EXPECT_EQ(line["lower_degree"], 1);
}

}  // namespace

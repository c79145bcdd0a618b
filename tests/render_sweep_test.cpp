// SPDX-License-Identifier: MIT
// Sweeps of the renderer: millions of doubles through the report field, each
// field read back with the C library's correctly rounded strtold and checked
// against the value.
#include <gtest/gtest.h>
#include <regex.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/number_tokens.h"
#include "dialogue/render.h"
#include "extended/extended_real.h"
#include "extended/program_failure.h"
#include "tests/test_support.h"

namespace {

using test::Findings;
using test::Quote;

std::string Describe(double d) {
  char text[80];
  std::snprintf(text, sizeof text, "%a (%.17g)", d, d);
  return text;
}

// --- the report field ---

std::string Fixed(double d) {
  const Field f = RenderFixed(ExtendedReal::Widen(d), 15, 8);
  return std::string(f.Text, f.Length);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10^k rounded once to the extended format, for k = 0 .. 400.
long double PowerOfTen(int k) {
  static const std::vector<long double> table = [] {
    std::vector<long double> t;
    for (int i = 0; i <= 400; ++i)
      t.push_back(std::strtold(("1e" + std::to_string(i)).c_str(), nullptr));
    return t;
  }();
  return table.at(static_cast<size_t>(k));
}

// Fixed form: [-]digits.dddddddd, padded on the left with spaces to 15.
std::string FixedFormProblem(const std::string& text, double d) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "a blank field";
  if (start != 0 && text.size() != 15) return "padded beyond the width";
  const std::string body = text.substr(start);
  size_t i = 0;
  if (body[0] == '-') ++i;
  if ((body[0] == '-') != std::signbit(d)) return "a sign that differs from the sign bit";
  const size_t integerStart = i;
  while (i < body.size() && IsDigit(body[i])) ++i;
  const size_t integerDigits = i - integerStart;
  if (integerDigits == 0) return "no integer digits";
  if (integerDigits > 1 && body[integerStart] == '0') return "a leading zero";
  if (i == body.size() || body[i] != '.') return "no point after the integer digits";
  size_t decimals = 0;
  for (++i; i < body.size() && IsDigit(body[i]); ++i) ++decimals;
  if (i != body.size() || decimals != 8) return "not exactly 8 decimals";
  // How far the shown value V may lie from d. The digit string s0..s18 holds
  // t = a * 10^17 rounded to 64 bits and then to a whole number, where a is
  // |d| itself below 10, or |d| scaled into [1, 16) by ScaleByPowerOfTen:
  // below 2^120 at most two passes (the first, by at most 10^35, leaves a
  // below 2^5; the second divides by 10), so at most 5 roundings of
  // operations and table factors (10^28..10^31, 10^32), plus the product
  // with 10^17, each of relative size 2^-64: together below 2^-61 |d|. The
  // whole-number rounding adds half a unit of s18, which is at most
  // 0.5e-17 |d| once a >= 1 (18 or 19 significant digits), and 0.5e-17 in
  // absolute terms when |d| < 1, which is not scaled. Rounding at the 8th
  // decimal (half away from zero on the digit string) adds at most 0.5e-8,
  // or nothing when the 8th decimal lies beyond s18. Reading V back with
  // strtold rounds once more (2^-64 |V|), and the difference with d is then
  // exact (both lie within a factor of 2, or V is 0). With 0.5e-17 + 2^-61 +
  // 2^-63 < 2^-56 the sum stays below 0.5e-8 + max(|d|, 1) 2^-56.
  const long double shown = std::strtold(body.c_str(), nullptr);
  const long double magnitude = std::fabs(static_cast<long double>(d));
  const long double bound = 0.5e-8L + std::ldexp(magnitude < 1 ? 1.0L : magnitude, -56);
  if (!(std::fabs(shown - d) <= bound)) return "a value farther than 0.5e-8 + max(|d|, 1) 2^-56";
  return "";
}

// Exponent form: [ -]d.ddddddE+dddd, exactly 15 characters.
std::string ExponentFormProblem(const std::string& text, double d) {
  if (text.size() != 15) return "an exponent form that is not 15 characters";
  if (text[0] != (std::signbit(d) ? '-' : ' ')) return "a sign that differs from the sign bit";
  bool shape =
      text[1] >= '1' && text[1] <= '9' && text[2] == '.' && text[9] == 'E' && text[10] == '+';
  for (int i : {3, 4, 5, 6, 7, 8, 11, 12, 13, 14}) shape = shape && IsDigit(text[i]);
  if (!shape) return "not of the shape [ -]d.ddddddE+dddd";
  // The digits are rounded at position 7 of the digit string. When the carry
  // digit s0 is "1" the form shows s0..s6, so the last digit shown is the
  // rounded string cut, not rounded: up to 0.9 of its unit plus the half unit
  // of s7 away, and otherwise half a unit. Both stay within one unit of the
  // 7th significant digit of d; the 18-digit string itself is off by about
  // 10^-17 |d|, far below that unit (10^-6 |d| or more).
  const long double shown = std::strtold(text.c_str(), nullptr);
  const long double magnitude = std::fabs(static_cast<long double>(d));
  int k = 36;  // |d| >= 2^120 > 10^36
  while (k < 400 && PowerOfTen(k + 1) <= magnitude) ++k;
  if (!(std::fabs(shown - d) <= PowerOfTen(k - 6))) {
    return "a value farther than one unit of the 7th significant digit";
  }
  return "";
}

// The report field of d: at least 15 characters, right-aligned with spaces,
// and within its bound of d; "" when all holds.
std::string FieldProblem(double d, bool& exponentForm) {
  const std::string text = Fixed(d);
  std::string problem;
  exponentForm = false;
  if (std::isnan(d)) {
    if (text != "            Nan") problem = "not the NaN field";
  } else if (std::isinf(d)) {
    if (text != (d < 0 ? "           -Inf" : "           +Inf")) problem = "not the infinite field";
  } else if (text.size() < 15) {
    problem = "shorter than 15 characters";
  } else if (std::fabs(d) >= 0x1p120) {
    exponentForm = true;
    problem = ExponentFormProblem(text, d);
  } else {
    problem = FixedFormProblem(text, d);
  }
  return problem.empty() ? "" : Describe(d) + " gave " + Quote(text) + ": " + problem;
}

using Draw = double (*)(std::mt19937_64&);

double WithRandomSign(std::mt19937_64& rng, double magnitude) {
  return (rng() & 1) ? -magnitude : magnitude;
}

// A positive double moved by `steps` units in the last place.
double Step(double d, int64_t steps) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(d) + static_cast<uint64_t>(steps));
}

int64_t Uniform(std::mt19937_64& rng, int64_t low, int64_t high) {
  return std::uniform_int_distribution<int64_t>(low, high)(rng);
}

// Any 64-bit pattern: every binade, both signs, subnormals, infinities, NaNs.
double RawPattern(std::mt19937_64& rng) {
  return std::bit_cast<double>(rng());
}

// A few units in the last place around 10^k, where the estimate of the
// decimal exponent and the carry digit change.
double NearPowerOfTen(std::mt19937_64& rng) {
  const int k = static_cast<int>(Uniform(rng, -12, 308));
  const double power = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
  return WithRandomSign(rng, Step(power, Uniform(rng, -64, 64)));
}

// Around 2^120, where the fixed form gives way to the exponent form.
double NearExponentSwitch(std::mt19937_64& rng) {
  const int64_t reach = (rng() & 1) ? 64 : int64_t{1} << 40;
  return WithRandomSign(rng, Step(0x1p120, Uniform(rng, -reach, reach)));
}

// The nearest double to a decimal with a 5 just after the last digit kept,
// and its neighbours: ties of the 9th decimal (the 8 decimals shown), of the
// 9th significant digit, and of the 8th significant digit in the exponent form.
double NearDecimalTie(std::mt19937_64& rng) {
  std::string text;
  const auto digits = [&](int count) {
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Uniform(rng, i == 0, 9));
  };
  switch (rng() % 3) {
    case 0:
      digits(static_cast<int>(Uniform(rng, 1, 15)));
      text += "5e-9";
      break;
    case 1:
      digits(8);
      text += "5e" + std::to_string(Uniform(rng, -20, 40));
      break;
    default:
      digits(7);
      text += "5e" + std::to_string(Uniform(rng, 29, 300));
      break;
  }
  const double tie = std::strtod(text.c_str(), nullptr);
  return WithRandomSign(rng, Step(tie, Uniform(rng, -2, 2)));
}

// Subnormal and tiny values, and values around the 8th decimal (2^-34 to 2^-20).
double SmallMagnitude(std::mt19937_64& rng) {
  const uint64_t significand = rng() & ((uint64_t{1} << 52) - 1);
  const uint64_t exponent = (rng() & 1) ? Uniform(rng, 0, 64) : Uniform(rng, 1023 - 34, 1023 - 20);
  return WithRandomSign(rng, std::bit_cast<double>(exponent << 52 | significand));
}

struct FieldSweep {
  size_t exponentForms = 0;
  size_t fixedForms = 0;
};

FieldSweep SweepFields(Draw draw, uint64_t seed, size_t count) {
  std::mt19937_64 rng(seed);
  Findings findings;
  FieldSweep sweep;
  for (size_t i = 0; i < count; ++i) {
    const double d = draw(rng);
    bool exponentForm = false;
    const std::string problem = FieldProblem(d, exponentForm);
    if (!problem.empty()) findings.Add(problem);
    ++(exponentForm ? sweep.exponentForms : sweep.fixedForms);
  }
  EXPECT_EQ(findings.Count(), 0u) << "of " << count << " doubles";
  return sweep;
}

TEST(RenderSweep, RawPatterns) {
  const FieldSweep s = SweepFields(RawPattern, 1, 3000000);
  EXPECT_GT(s.exponentForms, 0u);
  EXPECT_GT(s.fixedForms, 0u);
}

TEST(RenderSweep, NearPowersOfTen) {
  SweepFields(NearPowerOfTen, 2, 1000000);
}

TEST(RenderSweep, NearTheSwitchToTheExponentForm) {
  const FieldSweep s = SweepFields(NearExponentSwitch, 3, 500000);
  EXPECT_GT(s.exponentForms, 0u);
  EXPECT_GT(s.fixedForms, 0u);
}

TEST(RenderSweep, NearDecimalTies) {
  SweepFields(NearDecimalTie, 4, 2000000);
}

TEST(RenderSweep, SmallAndSubnormal) {
  SweepFields(SmallMagnitude, 5, 1000000);
}

TEST(RenderSweep, ExactTiesOfThe9thDecimalRoundAwayFromZero) {
  // Odd multiples of 2^-9 end in a 5 at the 9th decimal: m / 512 =
  // m * 1953125 / 10^9. Below 10^8 every digit lies within s1..s18 and the
  // digit string is exact (a * 10^17 is a whole number below 1.6e18, reached
  // with at most three roundings of 2^-64, so within 0.3 of it), so the 8th
  // decimal rounds up in magnitude, whatever the sign.
  std::mt19937_64 rng(6);
  Findings findings;
  const size_t count = 500000;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t m = 2 * static_cast<uint64_t>(Uniform(rng, 0, 25599999999)) + 1;
    const double d = WithRandomSign(rng, std::ldexp(static_cast<double>(m), -9));
    const uint64_t hundredMillionths = (m * 1953125 + 5) / 10;
    char body[40];
    std::snprintf(body, sizeof body, "%s%llu.%08llu", d < 0 ? "-" : "",
                  static_cast<unsigned long long>(hundredMillionths / 100000000),
                  static_cast<unsigned long long>(hundredMillionths % 100000000));
    std::string expected = body;
    if (expected.size() < 15) expected.insert(0, 15 - expected.size(), ' ');
    const std::string text = Fixed(d);
    if (text != expected)
      findings.Add(Describe(d) + " gave " + Quote(text) + ", expected " + Quote(expected));
  }
  EXPECT_EQ(findings.Count(), 0u) << "of " << count << " ties";
}

}  // namespace

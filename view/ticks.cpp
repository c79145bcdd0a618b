// SPDX-License-Identifier: MIT
#include "view/ticks.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A positive value as Fraction x 10^Exponent, 1 <= Fraction < 10.
struct Decimal {
  double Fraction = 1;
  int Exponent = 0;
};

// From the value's decimal digits, so that the exponent is exact next to a
// power of ten; 12 digits, so that rounding noise in the last bits of a span
// does not tip it past a nice number.
Decimal Split(double positive) {
  char text[40];
  std::snprintf(text, sizeof text, "%.11e", positive);
  char* e = std::strchr(text, 'e');
  *e = '\0';
  Decimal d;
  d.Fraction = std::strtod(text, nullptr);
  d.Exponent = static_cast<int>(std::strtol(e + 1, nullptr, 10));
  return d;
}

Decimal Normalized(Decimal d) {
  while (d.Fraction >= 10) d.Fraction /= 10, ++d.Exponent;
  while (d.Fraction < 1) d.Fraction *= 10, --d.Exponent;
  return d;
}

// 1, 2, 5 or 10 times the power of ten: the nearest one for a step, the
// smallest one not below the value for a span.
Decimal NiceNumber(Decimal d, bool nearest) {
  const double f = d.Fraction;
  int nice;
  if (nearest)
    nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  else
    nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  if (nice == 10) return {1, d.Exponent + 1};
  return {double(nice), d.Exponent};
}

// The nearest double to multiple x 10^exponent, read from its decimal text.
double TickValue(int64_t multiple, int exponent) {
  const std::string text = std::to_string(multiple) + "e" + std::to_string(exponent);
  // Out of range is beyond the largest double, or below the least subnormal
  // (read as 0); a subnormal value is read as it stands.
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return std::copysign(HUGE_VAL, double(multiple));
  return value;
}

// Ends closer than 1e-10 of their magnitude are one value, widened by a tenth
// of it each way; magnitudes below 1e-300 draw as zero, widened to -1..1. The
// step then stays a normal double and the multiples stay small integers.
void Widen(double& low, double& high) {
  const double magnitude = std::max(std::fabs(low), std::fabs(high));
  if (magnitude < 1e-300) {
    low = -1, high = 1;
    return;
  }
  if (high / 2 - low / 2 >= magnitude * 0.5e-10) return;
  const double middle = low / 2 + high / 2;  // halved: the sum cannot overflow
  const double reach = std::fabs(middle) / 10;
  low = std::max(middle - reach, -DBL_MAX);
  high = std::min(middle + reach, DBL_MAX);
}

std::string Digits(int64_t magnitude) {
  char text[24];
  return std::string(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
}

int TrailingZeros(const std::string& digits) {
  int zeros = 0;
  for (size_t i = digits.size() - 1; i > 0 && digits[i] == '0'; --i) ++zeros;
  return zeros;
}

// multiple x 10^exponent with max(0, -exponent) decimals.
std::string FixedLabel(int64_t multiple, int exponent) {
  std::string digits = Digits(multiple < 0 ? -multiple : multiple);
  const std::string sign = multiple < 0 ? "-" : "";
  if (exponent >= 0) return multiple == 0 ? "0" : sign + digits + std::string(exponent, '0');
  const size_t decimals = size_t(-exponent);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  return sign + digits.insert(digits.size() - decimals, ".");
}

// multiple x 10^exponent as d.ddd e X with the given number of decimals.
std::string ExponentLabel(int64_t multiple, int exponent, int decimals) {
  if (multiple == 0) return "0";
  std::string digits = Digits(multiple < 0 ? -multiple : multiple);
  const int power = int(digits.size()) - 1 + exponent;
  digits.resize(size_t(decimals) + 1, '0');  // only trailing zeros are dropped
  if (decimals > 0) digits.insert(1, ".");
  return (multiple < 0 ? "-" : "") + digits + "e" + std::to_string(power);
}

// The ticks at the multiples of a nice step from the last at or below low
// to the first at or above high.
AxisTicks CoveringTicks(double low, double high, Decimal step) {
  AxisTicks t;
  t.StepDigit = int(step.Fraction);
  t.Exponent = step.Exponent;
  const int64_t m = t.StepDigit;
  const int e = t.Exponent;
  // 1. The outer multiples. The quotient may miss by one next to a
  //    multiple; the tick values decide.
  const double stepValue = TickValue(m, e);
  int64_t first = int64_t(std::floor(low / stepValue));
  int64_t last = int64_t(std::ceil(high / stepValue));
  while (TickValue((first + 1) * m, e) <= low) ++first;
  while (TickValue(first * m, e) > low) --first;
  while (TickValue((last - 1) * m, e) >= high) --last;
  while (TickValue(last * m, e) < high) ++last;
  // 2. The ticks; an outer one beyond the largest double gives way to the data end.
  for (int64_t k = first; k <= last; ++k) {
    const double v = TickValue(k * m, e);
    if (!std::isfinite(v)) continue;
    t.Multiples.push_back(k * m);
    t.Values.push_back(v);
  }
  const double lowTick = TickValue(first * m, e), highTick = TickValue(last * m, e);
  t.Low = std::isfinite(lowTick) ? lowTick : low;
  t.High = std::isfinite(highTick) ? highTick : high;
  return t;
}

}  // namespace

ValueRange FiniteRange(const std::vector<double>& values) {
  ValueRange range;
  for (double v : values) Include(range, v);
  return range;
}

void Include(ValueRange& range, double value) {
  if (!std::isfinite(value)) return;
  if (!range.Any) range = {true, value, value};
  range.Low = std::min(range.Low, value);
  range.High = std::max(range.High, value);
}

ValueRange CurveRange(ValueRange points, const std::vector<double>& curve) {
  if (!points.Any) return points;
  double reach = points.High - points.Low;  // may overflow to infinity: then the limits clamp
  if (reach == 0) reach = std::max(std::fabs(points.Low), 1.0);
  const double low = std::max(points.Low - reach, -DBL_MAX);
  const double high = std::min(points.High + reach, DBL_MAX);
  ValueRange range = points;
  for (double v : curve)
    if (std::isfinite(v)) Include(range, std::clamp(v, low, high));
  return range;
}

AxisTicks NiceTicks(double low, double high, int wanted) {
  Widen(low, high);
  wanted = std::max(wanted, 2);
  // A nice span, from the half span so that it cannot overflow, then a nice
  // step for about `wanted` ticks over that span.
  const Decimal half = Split(high / 2 - low / 2);
  const Decimal span = NiceNumber(Normalized({half.Fraction * 2, half.Exponent}), false);
  return CoveringTicks(low, high,
                       NiceNumber(Normalized({span.Fraction / (wanted - 1), span.Exponent}), true));
}

AxisTicks SnugTicks(double low, double high, int wanted) {
  Widen(low, high);
  wanted = std::max(wanted, 2);
  // 1. A nice step for about `wanted` ticks over the span itself.
  const Decimal half = Split(high / 2 - low / 2);
  AxisTicks t = CoveringTicks(
      low, high, NiceNumber(Normalized({half.Fraction * 2 / (wanted - 1), half.Exponent}), true));
  // 2. An end that passes the tick inside it by less than SnugSlack of the
  //    span ends the axis there, at the data end. Halved, so that neither
  //    difference can overflow.
  const double slack = (high / 2 - low / 2) * SnugSlack;
  const size_t n = t.Values.size();
  if (n >= 2 && t.Values[0] < low && t.Values[1] <= high && t.Values[1] / 2 - low / 2 < slack) {
    t.Values.erase(t.Values.begin());
    t.Multiples.erase(t.Multiples.begin());
    t.Low = low;
  }
  const size_t m = t.Values.size();
  if (m >= 2 && t.Values[m - 1] > high && t.Values[m - 2] >= low &&
      high / 2 - t.Values[m - 2] / 2 < slack) {
    t.Values.pop_back();
    t.Multiples.pop_back();
    t.High = high;
  }
  return t;
}

std::vector<std::string> TickLabels(const AxisTicks& ticks) {
  // The decimal power of the largest tick, and the digits the exponent form needs.
  int top = INT32_MIN, decimals = 0;
  for (int64_t n : ticks.Multiples) {
    if (n == 0) continue;
    const std::string digits = Digits(n < 0 ? -n : n);
    top = std::max(top, int(digits.size()) - 1 + ticks.Exponent);
    decimals = std::max(decimals, int(digits.size()) - 1 - TrailingZeros(digits));
  }
  const bool exponentForm = top != INT32_MIN && (top >= 6 || top < -3);
  std::vector<std::string> labels;
  for (int64_t n : ticks.Multiples)
    labels.push_back(exponentForm ? ExponentLabel(n, ticks.Exponent, decimals)
                                  : FixedLabel(n, ticks.Exponent));
  return labels;
}

double AxisFraction(const AxisTicks& ticks, double value) {
  // Halved, so that neither difference can overflow.
  return (value / 2 - ticks.Low / 2) / (ticks.High / 2 - ticks.Low / 2);
}

double AxisValue(const AxisTicks& ticks, double fraction) {
  // A weighted mean of the ends: it cannot overflow.
  return ticks.Low * (1 - fraction) + ticks.High * fraction;
}

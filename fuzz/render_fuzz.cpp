// SPDX-License-Identifier: MIT
// The renderer on its own. The first eight bytes (little-endian, zeros added
// when fewer) are a double; it is rendered as the report renders a
// coefficient, RenderFixed(value, 15, 8), and the field is checked for its
// layout and read back as a decimal with the C library's strtold to check its
// value. The first four bytes as a signed integer and the ninth byte as a
// width check RenderInteger against the standard formatting.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogue/render.h"
#include "fuzz/field_layout.h"
#include "fuzz/finding.h"

namespace {

constexpr long double Unit = 0x1p-64L;  // the relative rounding error of the format, 2^-64

long double PowerOfTen(int k) {
  const std::string text = "1e" + std::to_string(k);
  return std::strtold(text.c_str(), nullptr);  // correctly rounded
}

// How far the field may lie from the value, as an absolute bound. Roundings
// between the value v and the printed digits, with u = 2^-64:
// - the scaling down to 1 <= a < 16 divides by 10^q at most twice (the first
//   estimate leaves 1 <= a < 21, then q = 1 when a >= 16, or q = -1 when the
//   rounding left a just below 1), with at most two operations for
//   |q| <= 308 and one for |q| = 1; each uses a rounded table entry and
//   rounds its result: (1+u)/(1-u) each, below 3u; the product a * 10^17
//   rounds once more; together below 10 u, relative;
// - t is then rounded to a whole number: half a unit of the 18-digit
//   intermediate (19 digits when s0 is "1", a finer unit);
// - the digit string is rounded at the last printed digit, or (exponent form
//   with s0 "1") rounded one digit further and that digit dropped;
// - strtold reads the printed decimal back with one more rounding (u), and
//   the difference and the bound are computed with roundings of their own,
//   each relative u of the quantities involved.
// So |read back - v| <= printed + intermediate + 16 u v covers them all with
// room to spare.
constexpr int ScalingUnits = 16;

void CheckFixed(const FieldLayout& f, long double v) {
  const long double back = std::strtold(f.number.c_str(), nullptr);
  // Half a unit of the eighth decimal.
  const long double printed = 5e-9L;
  // The 18-digit intermediate t holds digits s1..s18 (s0 is the carry): its
  // unit is 10^(E-17), with E + 1 <= the integer digits printed (the first
  // printed digit is the first non-zero one, or the lone 0 below 1).
  const long double intermediate = PowerOfTen(f.integerDigits - 18) / 2;
  const long double bound = printed + intermediate + ScalingUnits * Unit * v;
  Require(std::fabs(std::fabs(back) - v) <= bound,
          "the fixed field is within half a unit of its last digit of the value");
}

void CheckExponent(const FieldLayout& f, long double v) {
  const long double back = std::strtold(f.number.c_str(), nullptr);
  // The last printed digit is the sixth after the point. When the first
  // printed digit is the carry digit s0 (it is then "1"), the digits were
  // rounded one place further and that digit dropped, so the last printed
  // digit may be off by up to one unit; a first digit "1" may be s0 or s1.
  const long double unit = PowerOfTen(f.exponent - 6);
  const long double printed = f.firstDigit == '1' ? unit : unit / 2;
  // The intermediate's unit 10^(E-17) is at most 10^-11 of the printed unit.
  const long double intermediate = unit * 1e-11L;
  const long double bound = printed + intermediate + ScalingUnits * Unit * v;
  Require(std::fabs(std::fabs(back) - v) <= bound,
          "the exponent field is within a unit of its last digit of the value");
}

void CheckRenderFixed(double d) {
  const Field rendered = RenderFixed(ExtendedReal::Widen(d), 15, 8);
  const std::string text(rendered.Text, rendered.Length);
  const auto f = ReadFieldLayout(text);
  Require(f.has_value(), "the field has one of the field forms");
  using Form = FieldLayout::Form;
  if (std::isnan(d)) {
    Require(f->form == Form::NotANumber, "a NaN is written Nan");
    return;
  }
  if (std::isinf(d)) {
    Require(f->form == (d > 0 ? Form::PlusInfinity : Form::MinusInfinity),
            "an infinity is written +Inf or -Inf");
    return;
  }
  Require(f->negative == std::signbit(d), "a minus sign iff the sign bit is set");
  const long double v = std::fabs(static_cast<long double>(d));
  if (v >= 0x1p120L) {
    Require(f->form == Form::Exponent, "from 2^120 on, the exponent form");
    CheckExponent(*f, v);
  } else {
    Require(f->form == Form::Fixed, "below 2^120, the fixed form");
    CheckFixed(*f, v);
  }
}

void CheckRenderInteger(int32_t value, int width) {
  const Field rendered = RenderInteger(value, width);
  char expected[64];
  const int length = std::snprintf(expected, sizeof expected, "%*d", width, value);
  Require(std::string(rendered.Text, rendered.Length) == std::string(expected, length),
          "an integer field is the decimal value right-aligned in the width, never cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t raw[9] = {};
  std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
  double d;
  std::memcpy(&d, raw, sizeof d);
  CheckRenderFixed(d);
  int32_t i;
  std::memcpy(&i, raw, sizeof i);
  CheckRenderInteger(i, raw[8] % 24);
  return 0;
}

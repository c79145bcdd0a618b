// SPDX-License-Identifier: MIT
#include "dialogue/render.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Text(const Field& f) {
  return std::string(f.Text, f.Length);
}
std::string Fixed(double d) {
  return Text(RenderFixed(ExtendedReal::Widen(d), 15, 8));
}

struct FieldCase {
  const char* edge;
  double value;
  const char* field;
};

TEST(RenderFixed, ReportFields) {
  const FieldCase cases[] = {
      {"one", 1.0, "     1.00000000"},
      {"negative", -2.0, "    -2.00000000"},
      {"carry digit supplies the first integer digit", 12.5, "    12.50000000"},
      {"tie at the ninth decimal rounds away from zero", 0.001953125, "     0.00195313"},
      {"negative value that shows as zero", -1e-12, "    -0.00000000"},
      {"negative zero", -0.0, "    -0.00000000"},
      {"positive zero", 0.0, "     0.00000000"},
      {"rounding carry reaches s0", 9.999999999999998, "    10.00000000"},
      {"carry through every digit", 0.999999999, "     1.00000000"},
      {"six integer digits fit", 123456.0, "123456.00000000"},
      {"field grows instead of cutting", 1500000.5, "1500000.50000000"},
      {"smallest exponent form", 0x1p120, " 1.329228E+0036"},
      {"exponent form", 2.5e40, " 2.500000E+0040"},
      {"negative exponent form", -2.5e40, "-2.500000E+0040"},
      {"largest double", DBL_MAX, " 1.797693E+0308"},
      {"subnormal", 4.9e-324, "     0.00000000"},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(Fixed(c.value), c.field) << c.edge;
}

TEST(RenderFixed, NearestDoubleToTenTo36StaysFixed) {
  // The estimate gives E = 35 with a close to 10, so s0 is "1": 37 integer
  // digits, of which only the first 19 come from the value.
  const std::string field = Fixed(1e36);
  EXPECT_EQ(field.size(), 46u);
  EXPECT_EQ(field.substr(0, 19), "1000000000000000042");
  EXPECT_EQ(field.substr(19), "000000000000000000.00000000");
}

TEST(RenderFixed, NonFiniteForms) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Fixed(inf), "           +Inf");
  EXPECT_EQ(Fixed(-inf), "           -Inf");
  EXPECT_EQ(Fixed(nan), "            Nan");
  EXPECT_EQ(Fixed(-nan), "            Nan");  // never signed
}

TEST(RenderFixed, WidthAndDecimalsAreClampedAndZeroDecimalsHasNoPoint) {
  EXPECT_EQ(Text(RenderFixed(ExtendedReal::Widen(2.5), 0, 0)), "3");  // half away from zero
  EXPECT_EQ(Text(RenderFixed(ExtendedReal::Widen(-7.25), 6, 1)), "  -7.3");
  EXPECT_EQ(RenderFixed(ExtendedReal::Widen(1.0), 1000, 8).Length, 255u);
  const Field many = RenderFixed(ExtendedReal::Widen(1.0), 0, 1000);  // 216 decimals
  EXPECT_EQ(many.Length, 2u + 216u);
  // Only s1..s18 come from the value (17 significant digits below 1, t =
  // 0.1 * 10^17 rounded = 10000000000000001); every later digit is "0".
  EXPECT_EQ(Text(RenderFixed(ExtendedReal::Widen(0.1), 0, 30)), "0.100000000000000010000000000000");
}

TEST(RenderScientific, SeventhDigitAfterACarryDigitIsNotRounded) {
  // 1.0123456e37 scales to a = 10.123456: s0 is "1", the digits are rounded
  // at position 7 but s1..s6 are shown, so the 6 is dropped, not rounded.
  EXPECT_EQ(Fixed(1.0123456e37), " 1.012345E+0037");
  // Without a carry digit, the rounding at position 7 is what is shown.
  EXPECT_EQ(Fixed(1.2345675e40), " 1.234568E+0040");
  // A rounding carry into s0 moves the exponent up.
  EXPECT_EQ(Fixed(9.9999996e40), " 1.000000E+0041");
}

TEST(RenderScientific, WidthSetsTheSignificantDigits) {
  const ExtendedReal v = ExtendedReal::Widen(2.5e40);
  EXPECT_EQ(Text(RenderScientific(v, 15)), " 2.500000E+0040");
  EXPECT_EQ(Text(RenderScientific(v, 5)), " 2.5E+0040");  // at least 2 digits
  // At most 18 digits, unrounded from there on, and width - 26 spaces first.
  const std::string wide = Text(RenderScientific(v, 30));
  EXPECT_EQ(wide.size(), 30u);
  EXPECT_EQ(wide.substr(0, 21), "     2.50000000000000");
  EXPECT_EQ(wide.substr(24), "E+0040");
}

TEST(RenderInteger, PaddedToWidthAndNeverCut) {
  struct {
    int32_t value;
    int width;
    const char* text;
  } const cases[] = {
      {0, 2, " 0"},
      {9, 2, " 9"},
      {10, 2, "10"},
      {123, 2, "123"},
      {-5, 2, "-5"},
      {-5, 4, "  -5"},
      {INT32_MIN, 2, "-2147483648"},
      {INT32_MAX, 0, "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(RenderInteger(c.value, c.width)), c.text) << c.value;
}

}  // namespace

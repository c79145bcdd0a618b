// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "view/braille_canvas.h"
#include "view/svg_plot.h"
#include "view/terminal_plot.h"
#include "view/ticks.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- ticks

struct TickCase {
  const char* edge;
  double low, high;
  int wanted;
  std::vector<double> values;
  std::vector<std::string> labels;
  double axisLow, axisHigh;
};

TEST(NiceTicks, Ranges) {
  const TickCase cases[] = {
      {"span 7 takes the nice span 10 and step 2",
       0,
       7,
       5,
       {0, 2, 4, 6, 8},
       {"0", "2", "4", "6", "8"},
       0,
       8},
      {"unit span: step 0.2, one decimal on every label",
       0,
       1,
       5,
       {0, 0.2, 0.4, 0.6, 0.8, 1},
       {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"},
       0,
       1},
      {"negative low end: outer ticks past both ends",
       -3.7,
       12.1,
       5,
       {-5, 0, 5, 10, 15},
       {"-5", "0", "5", "10", "15"},
       -5,
       15},
      {"zero between negative ticks is 0.0, never -0.0",
       -0.5,
       0.5,
       5,
       {-0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6},
       {"-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6"},
       -0.6,
       0.6},
      {"quotient 0.3 / 0.1 falls just below 3",
       0.3,
       0.7,
       5,
       {0.3, 0.4, 0.5, 0.6, 0.7},
       {"0.3", "0.4", "0.5", "0.6", "0.7"},
       0.3,
       0.7},
      {"quotient 0.14 / 0.02 falls just above 7",
       0.06,
       0.14,
       5,
       {0.06, 0.08, 0.1, 0.12, 0.14},
       {"0.06", "0.08", "0.10", "0.12", "0.14"},
       0.06,
       0.14},
      {"equal ends widen by a tenth each way",
       3,
       3,
       5,
       {2.6, 2.8, 3, 3.2, 3.4},
       {"2.6", "2.8", "3.0", "3.2", "3.4"},
       2.6,
       3.4},
      {"both ends zero widen to -1..1",
       0,
       0,
       5,
       {-1, -0.5, 0, 0.5, 1},
       {"-1.0", "-0.5", "0.0", "0.5", "1.0"},
       -1,
       1},
      {"subnormal ends draw as zero",
       5e-324,
       1e-323,
       5,
       {-1, -0.5, 0, 0.5, 1},
       {"-1.0", "-0.5", "0.0", "0.5", "1.0"},
       -1,
       1},
      {"millions: exponent form with the decimals the step needs",
       1e6,
       1.5e6,
       5,
       {1e6, 1.1e6, 1.2e6, 1.3e6, 1.4e6, 1.5e6},
       {"1.0e6", "1.1e6", "1.2e6", "1.3e6", "1.4e6", "1.5e6"},
       1e6,
       1.5e6},
      {"tens of millions: exponent form, zero stays 0",
       0,
       3e7,
       5,
       {0, 1e7, 2e7, 3e7},
       {"0", "1e7", "2e7", "3e7"},
       0,
       3e7},
      {"thousandths stay in fixed form",
       0.001,
       0.0034,
       5,
       {0.001, 0.002, 0.003, 0.004},
       {"0.001", "0.002", "0.003", "0.004"},
       0.001,
       0.004},
      {"below a thousandth: exponent form",
       1e-5,
       4e-5,
       5,
       {1e-5, 2e-5, 3e-5, 4e-5},
       {"1e-5", "2e-5", "3e-5", "4e-5"},
       1e-5,
       4e-5},
      {"two ticks wanted: a coarser step", 0, 7, 2, {0, 10}, {"0", "10"}, 0, 10},
      {"a step of fifty: zero is 0, not 00", -7, 14, 2, {-50, 0, 50}, {"-50", "0", "50"}, -50, 50},
      {"the whole double range: outer ticks beyond it give way to its ends",
       -DBL_MAX,
       DBL_MAX,
       5,
       {-1e308, 0, 1e308},
       {"-1e308", "0", "1e308"},
       -DBL_MAX,
       DBL_MAX},
  };
  for (const TickCase& c : cases) {
    const AxisTicks t = NiceTicks(c.low, c.high, c.wanted);
    EXPECT_EQ(t.Values, c.values) << c.edge;
    EXPECT_EQ(TickLabels(t), c.labels) << c.edge;
    EXPECT_EQ(t.Low, c.axisLow) << c.edge;
    EXPECT_EQ(t.High, c.axisHigh) << c.edge;
  }
}

TEST(NiceTicks, AxisPlacesDoNotOverflowOverTheWholeDoubleRange) {
  const AxisTicks t = NiceTicks(-DBL_MAX, DBL_MAX);
  EXPECT_EQ(AxisFraction(t, -DBL_MAX), 0.0);
  EXPECT_EQ(AxisFraction(t, 0), 0.5);
  EXPECT_EQ(AxisFraction(t, DBL_MAX), 1.0);
  EXPECT_EQ(AxisValue(t, 0.5), 0.0);
  EXPECT_EQ(AxisValue(t, 1), DBL_MAX);
}

TEST(ValueRanges, FiniteValuesAndCurveReach) {
  const ValueRange r = FiniteRange({kNaN, 3, -kInf, 1, kInf});
  EXPECT_TRUE(r.Any);
  EXPECT_EQ(r.Low, 1.0);
  EXPECT_EQ(r.High, 3.0);
  EXPECT_FALSE(FiniteRange({kNaN, kInf}).Any);
  // The curve may reach one span (2) past the points each way, no further.
  const ValueRange reach = CurveRange(r, {1e300, -5, kNaN, 2});
  EXPECT_EQ(reach.Low, -1.0);
  EXPECT_EQ(reach.High, 5.0);
  // Points of one value: the reach is their magnitude, or 1 at zero.
  EXPECT_EQ(CurveRange(FiniteRange({-2}), {100}).High, 0.0);
  EXPECT_EQ(CurveRange(FiniteRange({0}), {-100}).Low, -1.0);
  // A curve inside the points changes nothing.
  const ValueRange inside = CurveRange(r, {2, 2.5});
  EXPECT_EQ(inside.Low, 1.0);
  EXPECT_EQ(inside.High, 3.0);
}

// ---- canvas

std::string RowText(const BrailleCanvas& canvas, int row) {
  std::string text;
  for (int c = 0; c < canvas.Columns(); ++c) text += canvas.Cell(c, row);
  return text;
}

struct DotCase {
  const char* edge;
  std::vector<Dot> dots;
  std::string cells;  // the UTF-8 of a 2 x 1 canvas
};

TEST(BrailleCanvas, DotsToCells) {
  const DotCase cases[] = {
      {"blank cells are U+2800", {}, "\xE2\xA0\x80\xE2\xA0\x80"},
      {"left column top: 0x01", {{0, 0}}, "\xE2\xA0\x81\xE2\xA0\x80"},
      {"left column second: 0x02", {{0, 1}}, "\xE2\xA0\x82\xE2\xA0\x80"},
      {"left column third: 0x04", {{0, 2}}, "\xE2\xA0\x84\xE2\xA0\x80"},
      {"left column bottom: 0x40", {{0, 3}}, "\xE2\xA1\x80\xE2\xA0\x80"},
      {"right column top: 0x08", {{1, 0}}, "\xE2\xA0\x88\xE2\xA0\x80"},
      {"right column second: 0x10", {{1, 1}}, "\xE2\xA0\x90\xE2\xA0\x80"},
      {"right column third: 0x20", {{1, 2}}, "\xE2\xA0\xA0\xE2\xA0\x80"},
      {"right column bottom: 0x80", {{1, 3}}, "\xE2\xA2\x80\xE2\xA0\x80"},
      {"all eight dots: U+28FF",
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
       "\xE2\xA3\xBF\xE2\xA0\x80"},
      {"second cell", {{3, 2}}, "\xE2\xA0\x80\xE2\xA0\xA0"},
      {"dots off the canvas are ignored",
       {{-1, 0}, {4, 0}, {0, 4}, {0, -1}},
       "\xE2\xA0\x80\xE2\xA0\x80"},
  };
  for (const DotCase& c : cases) {
    BrailleCanvas canvas(2, 1);
    for (Dot d : c.dots) canvas.Set(d, 1);
    EXPECT_EQ(RowText(canvas, 0), c.cells) << c.edge;
  }
}

TEST(BrailleCanvas, DotsOfTheSecondRowGoToItsCells) {
  BrailleCanvas canvas(1, 2);
  canvas.Set({1, 7}, 1);
  EXPECT_EQ(RowText(canvas, 0), "\xE2\xA0\x80");
  EXPECT_EQ(RowText(canvas, 1), "\xE2\xA2\x80");
  EXPECT_TRUE(canvas.IsSet({1, 7}));
  EXPECT_FALSE(canvas.IsSet({0, 7}));
}

struct LineCase {
  const char* edge;
  Dot a, b;
  std::string cells;
};

TEST(BrailleCanvas, Lines) {
  const LineCase cases[] = {
      {"horizontal", {0, 0}, {3, 0}, "\xE2\xA0\x89\xE2\xA0\x89"},
      {"vertical", {0, 0}, {0, 3}, "\xE2\xA1\x87\xE2\xA0\x80"},
      {"diagonal", {0, 0}, {3, 3}, "\xE2\xA0\x91\xE2\xA2\x84"},
      {"diagonal drawn backwards", {3, 3}, {0, 0}, "\xE2\xA0\x91\xE2\xA2\x84"},
      {"shallow: one dot per column", {0, 0}, {3, 1}, "\xE2\xA0\x89\xE2\xA0\x92"},
      {"single dot", {2, 1}, {2, 1}, "\xE2\xA0\x80\xE2\xA0\x82"},
      {"leaving the canvas", {0, 3}, {0, 9}, "\xE2\xA1\x80\xE2\xA0\x80"},
  };
  for (const LineCase& c : cases) {
    BrailleCanvas canvas(2, 1);
    canvas.Line(c.a, c.b, 1);
    EXPECT_EQ(RowText(canvas, 0), c.cells) << c.edge;
  }
}

TEST(BrailleCanvas, DottedPathCountsSharedEndsOnce) {
  // Dots 0 and 2 of the row; counting the joint of two segments twice
  // would set dots 0, 1 and 2.
  BrailleCanvas joined(2, 1), single(2, 1);
  joined.Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, 2);
  single.Path({{0, 0}, {3, 0}}, 1, 2);
  EXPECT_EQ(RowText(joined, 0), "\xE2\xA0\x81\xE2\xA0\x81");
  EXPECT_TRUE(joined.SameDots(single));
  BrailleCanvas solid(2, 1);
  solid.Path({{0, 0}, {1, 0}, {3, 0}}, 1);
  EXPECT_EQ(RowText(solid, 0), "\xE2\xA0\x89\xE2\xA0\x89");
  BrailleCanvas one(2, 1);
  one.Path({{2, 3}}, 1);
  EXPECT_EQ(RowText(one, 0), "\xE2\xA0\x80\xE2\xA1\x80");
}

TEST(BrailleCanvas, CellKeepsTheHighestLayerWhateverTheOrder) {
  BrailleCanvas upward(2, 1), downward(2, 1);
  upward.Set({0, 0}, 1);
  upward.Set({1, 3}, 3);
  downward.Set({1, 3}, 3);
  downward.Set({0, 0}, 1);
  EXPECT_EQ(upward.Layer(0, 0), 3);
  EXPECT_EQ(downward.Layer(0, 0), 3);
  EXPECT_EQ(upward.Layer(1, 0), 0);
  EXPECT_TRUE(upward.SameDots(downward));
}

// ---- summaries to draw

CoefficientRow Coefficient(int power, double value, const std::string& field) {
  CoefficientRow row;
  row.Power = power;
  row.Mnk = value;
  row.Field = field;
  return row;
}

// The typical run: y = 1 + 2x through (0, 1), (1, 3), (2, 5), exactly.
Summary Typical() {
  Summary s;
  s.PointCount = 3;
  s.Degree = 1;
  s.X = {0, 1, 2};
  s.Y = {1, 3, 5};
  s.Solved = true;
  s.Coefficients = {Coefficient(0, 1, "     1.00000000"), Coefficient(1, 2, "     2.00000000")};
  s.ExactCoefficients = {1, 2};
  s.MnkResiduals = {0, 0, 0};
  return s;
}

// A cubic through six points whose exact fit differs visibly from mnk's.
Summary Cubic() {
  Summary s;
  s.PointCount = 6;
  s.Degree = 3;
  s.X = {0, 1, 2, 3, 4, 5};
  s.Y = {1, 2.5, 2, 4, 3, 6};
  s.Coefficients = {Coefficient(0, 1.2, "     1.20000000"), Coefficient(1, 0.3, "     0.30000000"),
                    Coefficient(2, -0.1, "    -0.10000000"),
                    Coefficient(3, 0.03, "     0.03000000")};
  s.ExactCoefficients = {1.25, 0.2, 0.12, 0.008};
  s.MnkResiduals = {-0.2, 1.1, 0.3, 2, 0.2, 2};
  return s;
}

Summary Failed() {
  Summary s;
  s.PointCount = 2;
  s.Degree = 1;
  s.X = {1, 1};
  s.Y = {2, 3};
  s.Singular = true;
  FailureFacts f;
  f.Class = "EZeroDivide";
  f.Message = "Division by zero & <more>";
  s.Failure = f;
  return s;
}

Summary Huge() {
  Summary s = Typical();
  s.Coefficients = {Coefficient(0, 0, "     0.00000000"), Coefficient(1, 1e300, " 1.000000E+0300"),
                    Coefficient(2, -1e300, "-1.000000E+0300")};
  s.ExactCoefficients = {1, 2};
  return s;
}

Summary NotANumber() {
  Summary s = Typical();
  s.Coefficients = {Coefficient(0, kNaN, "            Nan"), Coefficient(1, 2, "     2.00000000")};
  s.ExactCoefficients = {kNaN};
  s.MnkResiduals = {kNaN, kNaN, kNaN};
  return s;
}

Summary WithInfinitePoint() {
  Summary s = Typical();
  s.PointCount = 4;
  s.X = {0, 1, 2, kInf};
  s.Y = {1, 3, 5, 7};
  s.MnkResiduals = {0, 0, 0, -kInf};
  return s;
}

Summary SinglePoint() {
  Summary s;
  s.PointCount = 1;
  s.X = {2};
  s.Y = {3};
  s.Coefficients = {Coefficient(0, 3, "     3.00000000")};
  s.ExactCoefficients = {3};
  s.MnkResiduals = {0};
  return s;
}

Summary EqualAbscissas() {
  Summary s = Failed();
  s.Failure.reset();
  s.Degree = 0;
  s.Coefficients = {Coefficient(0, 2.5, "     2.50000000")};
  s.ExactCoefficients = {2.5};
  s.MnkResiduals = {-0.5, 0.5};
  return s;
}

Summary EqualOrdinates() {
  Summary s = Typical();
  s.Y = {4, 4, 4};
  s.Coefficients = {Coefficient(0, 4, "     4.00000000"), Coefficient(1, 0, "     0.00000000")};
  s.ExactCoefficients = {4, 0};
  return s;
}

// ---- terminal picture

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line ends in LF";
  return lines;
}

size_t CodePoints(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string WithoutColour(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") == 0)
      i = text.find('m', i);  // a colour code runs to its final 'm'
    else
      plain += text[i];
  }
  return plain;
}

bool Digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A label such as "1e300" or "2.5e-7".
bool HasExponentForm(const std::string& text) {
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == 'e' && Digit(text[i - 1]) && (Digit(text[i + 1]) || text[i + 1] == '-'))
      return true;
  return false;
}

// The cubic at 36 columns: mnk's curve solid, the exact one dotted.
TEST(TerminalPlot, GoldenPicture) {
  PlotOptions o;
  o.Columns = 36;
  o.Rows = 6;
  EXPECT_EQ(RenderTerminalPlot(Cubic(), o),
            "8┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\n"
            "6┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⠄⣿\n"
            " │⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⡀⠄⠂⠂⠁⠀⠀⠀\n"
            "4┤⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⡀⡀⠄⣿⠄⠂⠁⠁⠀⣀⣿⡠⠤⠔⠒⠊⠉\n"
            "2┤⣀⣀⣀⣀⣀⣀⣿⣄⣄⣄⣄⡢⠦⣿⠥⠥⠥⠤⠤⠒⠒⠒⠒⠉⠉⠉⠀⠀⠀⠀⠀⠀⠀⠀\n"
            "0┤⣿⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\n"
            " └┬─────┬──────┬──────┬──────┬─────┬\n"
            "  0     1      2      3      4     5\n"
            "⣿ points   ⠉⠉ mnk   ⠁⠁ exact        \n");
  o.Ascii = true;
  EXPECT_EQ(RenderTerminalPlot(Cubic(), o),
            "8+                                  \n"
            "6+                              +++o\n"
            " |                         ++++++   \n"
            "4+                 +++o++++ *o******\n"
            "2+******o******o************        \n"
            "0+o                                 \n"
            " ++-----+------+------+------+-----+\n"
            "  0     1      2      3      4     5\n"
            "o points   * mnk   + exact          \n");
}

// Every line exactly `width` wide, at least `rows` plot rows plus axis, labels
// and legend, plain ASCII when asked, never a NaN or infinity, and with colour
// the same picture once the colour codes are taken out, reset on every line.
void ExpectWellFormed(const Summary& s, PlotOptions o, size_t width, size_t rows,
                      const std::string& where) {
  const std::string plain = RenderTerminalPlot(s, o);
  const std::vector<std::string> lines = Lines(plain);
  EXPECT_GE(lines.size(), rows + 3) << where;
  for (const std::string& line : lines) EXPECT_EQ(CodePoints(line), width) << where;
  if (o.Ascii) {
    for (unsigned char ch : plain) EXPECT_LT(ch, 0x80) << where;
  }
  EXPECT_EQ(plain.find("nan"), std::string::npos) << where;
  EXPECT_EQ(plain.find("inf"), std::string::npos) << where;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << where;
  o.Colour = true;
  const std::string coloured = RenderTerminalPlot(s, o);
  EXPECT_NE(coloured.find("\x1b["), std::string::npos) << where;
  EXPECT_EQ(WithoutColour(coloured), plain) << where;
  for (const std::string& line : Lines(coloured)) {
    const size_t last = line.rfind("\x1b[");
    if (last != std::string::npos) {
      EXPECT_EQ(line.substr(last, 4), "\x1b[0m") << where;
    }
  }
}

struct ShapeCase {
  const char* edge;
  Summary summary;
};

TEST(TerminalPlot, EveryLineHasTheWidthWhateverTheData) {
  const ShapeCase cases[] = {
      {"typical", Typical()},
      {"two curves", Cubic()},
      {"mnk failed: points only", Failed()},
      {"huge curve values", Huge()},
      {"curve of NaN", NotANumber()},
      {"an infinite point", WithInfinitePoint()},
      {"a single point", SinglePoint()},
      {"all x equal", EqualAbscissas()},
      {"all y equal", EqualOrdinates()},
  };
  struct Size {
    int columns, rows;
    size_t width, plotRows;  // below the least size, the least size
  };
  const Size sizes[] = {{72, 20, 72, 20}, {30, 3, 30, 3}, {10, 1, 30, 3}, {120, 8, 120, 8}};
  for (const ShapeCase& c : cases) {
    for (Size size : sizes) {
      for (bool ascii : {false, true}) {
        const std::string where = std::string(c.edge) + " at " + std::to_string(size.columns) +
                                  "x" + std::to_string(size.rows) + (ascii ? " ascii" : "");
        ExpectWellFormed(c.summary, {size.columns, size.rows, ascii, false}, size.width,
                         size.plotRows, where);
      }
    }
  }
}

TEST(TerminalPlot, NothingToDraw) {
  Summary none;
  EXPECT_EQ(RenderTerminalPlot(none, {}), "no points to draw\n");
  none.PointCount = -3;
  EXPECT_EQ(RenderTerminalPlot(none, {}), "no points to draw\n");
  Summary infinite;
  infinite.PointCount = 2;
  infinite.X = {kInf, 1};
  infinite.Y = {1, kNaN};
  EXPECT_EQ(RenderTerminalPlot(infinite, {}), "no finite points to draw\n");
}

std::string PlotArea(const std::string& picture, int rows) {
  const std::vector<std::string> lines = Lines(picture);
  std::string area;
  for (int r = 0; r < rows; ++r)
    area += lines[size_t(r)].substr(lines[size_t(r)].find_first_of("|+") + 1);
  return area;
}

TEST(TerminalPlot, ExactCurveOnlyWhereItsDotsDiffer) {
  const PlotOptions ascii{40, 8, true, false};
  // The same polynomial, or one that differs below a dot: not drawn.
  Summary same = Typical();
  same.ExactCoefficients = {1 + 1e-12, 2};
  const std::string sameText = RenderTerminalPlot(same, ascii);
  EXPECT_NE(sameText.find("exact: same dots"), std::string::npos);
  EXPECT_EQ(PlotArea(sameText, 8).find('+'), std::string::npos);
  // A tenth higher: drawn, and named in the legend.
  Summary apart = Typical();
  apart.ExactCoefficients = {1.5, 2};
  const std::string apartText = RenderTerminalPlot(apart, ascii);
  EXPECT_NE(apartText.find("+ exact"), std::string::npos);
  EXPECT_NE(PlotArea(apartText, 8).find('+'), std::string::npos);
  // No exact solution: said so.
  Summary singular = Typical();
  singular.ExactCoefficients.clear();
  EXPECT_NE(RenderTerminalPlot(singular, ascii).find("no exact fit"), std::string::npos);
}

TEST(TerminalPlot, WithoutMnkCoefficientsOnlyThePointsAndTheExactCurve) {
  const PlotOptions ascii{40, 8, true, false};
  Summary s = Typical();
  s.Coefficients.clear();
  const std::string text = RenderTerminalPlot(s, ascii);
  EXPECT_NE(text.find("mnk: no polynomial"), std::string::npos);
  EXPECT_EQ(PlotArea(text, 8).find('*'), std::string::npos);
  EXPECT_NE(PlotArea(text, 8).find('+'), std::string::npos);
  const std::string area = PlotArea(text, 8);
  EXPECT_EQ(std::count(area.begin(), area.end(), 'o'), 3);
}

TEST(TerminalPlot, HugeCurveValuesAreClippedNotScaled) {
  // The y axis stays near the points (1 to 5): no exponent-form labels.
  const std::string text = RenderTerminalPlot(Huge(), {40, 8, true, false});
  EXPECT_FALSE(HasExponentForm(text)) << text;
  EXPECT_NE(PlotArea(text, 8).find('*'), std::string::npos);
}

TEST(TerminalPlot, NotFinitePointsAreCountedInTheLegend) {
  const std::string text = RenderTerminalPlot(WithInfinitePoint(), {72, 8, true, false});
  EXPECT_NE(text.find("o points (1 not finite, not drawn)"), std::string::npos) << text;
}

// ---- SVG picture

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgPlot, SameBytesEveryTime) {
  for (const Summary& s : {Typical(), Cubic(), Failed(), Huge(), NotANumber(), Summary()}) {
    const std::string first = RenderSvg(s);
    const Summary copy = s;
    EXPECT_EQ(RenderSvg(copy), first);
  }
}

TEST(SvgPlot, RootElementAndLegend) {
  const std::string svg = RenderSvg(Cubic());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
                      "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
                      0),
            0u);
  EXPECT_NE(svg.find("font-family=\"sans-serif\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_NE(svg.find(">mnk: y = 1.20000000 + 0.30000000 x - 0.10000000 x² + 0.03000000 x³<"),
            std::string::npos);
  EXPECT_NE(svg.find(">6 points<"), std::string::npos);
  EXPECT_NE(svg.find(">exact least squares<"), std::string::npos);
  // mnk's and the exact curve; six points and six residuals, and the legend's marker.
  EXPECT_EQ(Count(svg, "<path "), 2u);
  EXPECT_EQ(Count(svg, "stroke-dasharray"), 2u);
  EXPECT_EQ(Count(svg, "<circle "), 6u + 6u + 1u);
  EXPECT_EQ(Count(svg, "<clipPath id=\"main-area\">"), 1u);
}

TEST(SvgPlot, ExactCurveOnlyWhereItDiffers) {
  const std::string same = RenderSvg(Typical());
  EXPECT_EQ(Count(same, "<path "), 1u);
  EXPECT_NE(same.find(">exact least squares: no visible difference from mnk<"), std::string::npos);
  EXPECT_NE(same.find(">mnk: y = 1.00000000 + 2.00000000 x<"), std::string::npos);
}

TEST(SvgPlot, FailedFitShowsThePointsAndTheEscapedReason) {
  const std::string svg = RenderSvg(Failed());
  EXPECT_EQ(Count(svg, "<path "), 0u);
  EXPECT_NE(svg.find(">mnk: no polynomial (EZeroDivide: Division by zero &amp; &lt;more&gt;)<"),
            std::string::npos);
  EXPECT_NE(svg.find(">no exact fit: the normal matrix is singular<"), std::string::npos);
  EXPECT_NE(svg.find(">no residuals: mnk has no polynomial<"), std::string::npos);
  EXPECT_EQ(Count(svg, "<circle "), 2u + 1u);
}

// Digits, a point and two decimals, perhaps after a minus sign.
bool FixedTwoDecimals(const std::string& t) {
  const size_t first = !t.empty() && t[0] == '-' ? 1 : 0;
  const size_t point = t.find('.');
  if (point == std::string::npos || point == first || t.size() != point + 3) return false;
  for (size_t i = first; i < t.size(); ++i)
    if (i != point && !Digit(t[i])) return false;
  return true;
}

// The values of the coordinate attributes and the numbers of the path data.
std::vector<std::string> Coordinates(const std::string& svg) {
  std::vector<std::string> values;
  for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"",
                           " cy=\"", " r=\"", " width=\"", " height=\""}) {
    for (size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
      const size_t start = at + std::strlen(name);
      values.push_back(svg.substr(start, svg.find('"', start) - start));
    }
  }
  for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
    const size_t end = svg.find('"', at + 4);
    for (size_t step = at + 4; step < end;) {  // "M12.00,34.00 L..."
      const size_t next = std::min(svg.find(' ', step), end);
      const std::string pair = svg.substr(step + 1, next - step - 1);
      values.push_back(pair.substr(0, pair.find(',')));
      values.push_back(pair.substr(pair.find(',') + 1));
      step = next + 1;
    }
  }
  return values;
}

TEST(SvgPlot, NumbersAreFixedWithTwoDecimals) {
  for (const Summary& s : {Typical(), Cubic(), Huge(), NotANumber(), WithInfinitePoint(),
                           SinglePoint(), EqualAbscissas(), EqualOrdinates()}) {
    const std::string svg = RenderSvg(s);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("-0.00"), std::string::npos);
    // The root's sizes are whole pixels; everything after the title is fixed.
    const std::vector<std::string> values = Coordinates(svg.substr(svg.find("<title>")));
    EXPECT_GT(values.size(), 100u);
    for (const std::string& v : values) EXPECT_TRUE(FixedTwoDecimals(v)) << v;
  }
}

TEST(SvgPlot, NoPoints) {
  const std::string svg = RenderSvg(Summary());
  EXPECT_NE(svg.find(">no points to draw<"), std::string::npos);
  EXPECT_EQ(Count(svg, "<circle "), 0u);
}

TEST(SvgPlot, PolynomialSignsAndPowers) {
  Summary s = Typical();
  s.Coefficients = {
      Coefficient(0, -1, "    -1.00000000"),     Coefficient(1, 2, "     2.00000000"),
      Coefficient(2, -3, "    -3.00000000"),     Coefficient(3, 0, "     0.00000000"),
      Coefficient(4, 2.5e40, " 2.500000E+0040"), Coefficient(5, -1, "    -1.00000000")};
  EXPECT_NE(RenderSvg(s).find(">mnk: y = -1.00000000 + 2.00000000 x - 3.00000000 x² + 0.00000000 x³"
                              " + 2.500000E+0040 x⁴ - 1.00000000 x⁵<"),
            std::string::npos);
}

// Long x labels (2^31 and 2^31 + 1, ten digits apart in the eleventh) take
// fewer ticks, and the last one ends at its tick instead of running off the
// picture: no two labels of the x axis overlap, none leaves the picture.
TEST(SvgPlot, LongXLabelsNeitherOverlapNorLeaveThePicture) {
  Summary s;
  s.PointCount = 2;
  s.Degree = 1;
  s.X = {2147483648.0, 2147483649.0};
  s.Y = {1, 2};
  const std::string svg = RenderSvg(s);
  struct Label {
    double left, right;
  };
  std::vector<Label> labels;
  const std::string marker = "\" y=\"548.00\" text-anchor=\"";
  for (size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
    const double x = std::stod(svg.substr(svg.rfind("x=\"", at) + 3));
    const std::string anchor =
        svg.substr(at + marker.size(), svg.find('"', at + marker.size()) - at - marker.size());
    const size_t open = svg.find('>', at) + 1;
    const double width =
        7.0 * static_cast<double>(svg.find('<', open) - open);  // at least this wide
    labels.push_back(anchor == "end" ? Label{x - width, x} : Label{x - width / 2, x + width / 2});
  }
  ASSERT_GE(labels.size(), 2u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(labels[i].left, 0) << i;
    EXPECT_LE(labels[i].right, 800) << i;
    if (i > 0) {
      EXPECT_GT(labels[i].left, labels[i - 1].right) << i;
    }
  }
}

}  // namespace

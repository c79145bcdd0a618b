// SPDX-License-Identifier: MIT
// The terminal picture: its golden form, its width, its legend and what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/view_plot_summaries.h"
#include "view/terminal_plot.h"

namespace {

// These tests render small summaries as text and take the picture apart again with string helpers
// that split lines, count characters, strip colour codes and cut out the plot rows.
// ExpectWellFormed holds the rules for a whole picture, and a sweep applies it to several data
// shapes, sizes and both character sets. The other tests pin one behaviour at a time, by the full
// text or by a search for legend words and curve marks. Lines drops each LF and also checks that
// the text ends in one, so its callers test that too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line ends in LF";
  return lines;
}

// UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The Braille cell ⣿ is the
// three bytes E2 A3 BF, of which E2 alone counts, so it is one column wide here.
size_t CodePoints(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string WithoutColour(const std::string& text) {
  std::string plain;
  // After a colour code, i stands on its 'm' and the loop's own increment steps past it, so
  // copying resumes with the next visible character.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") == 0)
      i = text.find('m', i);  // a colour code runs to its final 'm'
    else
      plain += text[i];
  }
  return plain;
}

// The cast matters where char is signed: a byte above 0x7F would reach isdigit as a negative
// number, which is undefined.
bool Digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A label such as "1e300" or "2.5e-7".
bool HasExponentForm(const std::string& text) {
  // Starting at 1 and stopping one short gives each 'e' a neighbour on both sides. Writing i + 1 <
  // size() instead of i < size() - 1 keeps an empty text from wrapping round. The digit asked for
  // before the 'e' keeps legend words such as "exact" from matching.
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == 'e' && Digit(text[i - 1]) && (Digit(text[i + 1]) || text[i + 1] == '-'))
      return true;
  return false;
}

// The cubic at 36 columns: mnk's curve solid, the exact one dotted.
TEST(TerminalPlot, GoldenPicture) {
  // Of the 36 columns, one goes to the label, one to the axis and 34 to the plot. The axis, its
  // labels and the legend come below the six plot rows.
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
  // One character set is swapped for the other with nothing else changed, so rows, ticks and
  // labels must keep their places. Here '+' marks both the exact curve and the axis ticks.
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
  // The caller must pass Colour as false: this first picture may hold no escape byte and is the
  // reference for the coloured one. The options are a copy, so turning colour on further down does
  // not reach the caller.
  const std::string plain = RenderTerminalPlot(s, o);
  const std::vector<std::string> lines = Lines(plain);
  // For 20 plot rows the floor is 23 lines. It is not an equality, which leaves room for a longer
  // legend.
  EXPECT_GE(lines.size(), rows + 3) << where;
  for (const std::string& line : lines) EXPECT_EQ(CodePoints(line), width) << where;
  if (o.Ascii) {
    // The loop variable must be unsigned: as a signed char, a byte above 0x7F would be negative
    // and pass the comparison.
    for (unsigned char ch : plain) EXPECT_LT(ch, 0x80) << where;
  }
  // The search covers the legend as well, so its wording must not contain these letters either.
  EXPECT_EQ(plain.find("nan"), std::string::npos) << where;
  EXPECT_EQ(plain.find("inf"), std::string::npos) << where;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << where;
  o.Colour = true;
  const std::string coloured = RenderTerminalPlot(s, o);
  // Without this check a renderer that ignored Colour would pass the comparison below.
  EXPECT_NE(coloured.find("\x1b["), std::string::npos) << where;
  EXPECT_EQ(WithoutColour(coloured), plain) << where;
  for (const std::string& line : Lines(coloured)) {
    // The last code on a line must be the reset, or its colour would run on into the next line. A
    // line with no code at all is accepted.
    const size_t last = line.rfind("\x1b[");
    if (last != std::string::npos) {
      EXPECT_EQ(line.substr(last, 4), "\x1b[0m") << where;
    }
  }
}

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
  // The second size sits exactly on the minimum of 30 by 3, and the third, 10 by 1, must be raised
  // to it.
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
  // A negative count is treated like zero points, not used as a size.
  none.PointCount = -3;
  EXPECT_EQ(RenderTerminalPlot(none, {}), "no points to draw\n");
  Summary infinite;
  infinite.PointCount = 2;
  // The points are (inf, 1) and (1, NaN): each has one finite coordinate, so a check of x alone or
  // y alone would let one through.
  infinite.X = {kInf, 1};
  infinite.Y = {1, kNaN};
  EXPECT_EQ(RenderTerminalPlot(infinite, {}), "no finite points to draw\n");
}

// Cuts each of the first `rows` lines after its axis character, because a tick there is also '+'
// and would pass for the exact curve. It suits ASCII pictures only, and the picture must have at
// least `rows` lines, as the indexing is unchecked.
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
  // 1 + 1e-12 is a different double from 1, so comparing coefficients for equality would not be
  // enough to leave the curve out.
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
  // Counting in the plot rows alone keeps out the letter 'o' in legend words such as "points" and
  // "polynomial".
  EXPECT_EQ(std::count(area.begin(), area.end(), 'o'), 3);
}

TEST(TerminalPlot, HugeCurveValuesAreClippedNotScaled) {
  // The y axis stays near the points (1 to 5): no exponent-form labels.
  const std::string text = RenderTerminalPlot(Huge(), {40, 8, true, false});
  EXPECT_FALSE(HasExponentForm(text)) << text;
  // Clipping must still leave the part of the curve that lies within the axis range.
  EXPECT_NE(PlotArea(text, 8).find('*'), std::string::npos);
}

// The line through data between 0 and 1000 draws 0 to 1000, not -500 to
// 1500: its top row is labelled 1000, its bottom row 0.
TEST(TerminalPlot, CurveAHairPastATickAddsNoEmptyBand) {
  const std::vector<std::string> lines =
      Lines(RenderTerminalPlot(LineToAThousand(), {60, 20, true, false}));
  EXPECT_EQ(lines[0].substr(0, 5), "1000+") << lines[0];
  EXPECT_EQ(lines[19].substr(0, 5), "   0+") << lines[19];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("1500"), std::string::npos) << line;
    EXPECT_EQ(line.find("-500"), std::string::npos) << line;
  }
}

TEST(TerminalPlot, NotFinitePointsAreCountedInTheLegend) {
  const std::string text = RenderTerminalPlot(WithInfinitePoint(), {72, 8, true, false});
  EXPECT_NE(text.find("o points (1 not finite, not drawn)"), std::string::npos) << text;
}

}  // namespace

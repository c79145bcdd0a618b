// SPDX-License-Identifier: MIT
// The SVG picture: the same bytes every time, its legend, its numbers, its layout.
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
#include "view/svg_plot.h"
#include "view/text_width.h"

namespace {

bool Digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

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

// A text element of the SVG: where it stands, how, and what it says.
struct SvgText {
  double x = 0, y = 0;
  std::string anchor, content;
  bool rotated = false;
};

std::vector<SvgText> Texts(const std::string& svg) {
  std::vector<SvgText> texts;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const size_t open = svg.find('>', at);
    const std::string tag = svg.substr(at, open - at);
    const auto attribute = [&](const std::string& name) {
      const size_t start = tag.find(" " + name + "=\"") + name.size() + 3;
      return tag.substr(start, tag.find('"', start) - start);
    };
    SvgText t;
    t.x = std::stod(attribute("x"));
    t.y = std::stod(attribute("y"));
    t.anchor = attribute("text-anchor");
    t.rotated = tag.find("rotate(-90 ") != std::string::npos;
    t.content = svg.substr(open + 1, svg.find("</text>", open) - open - 1);
    texts.push_back(t);
  }
  return texts;
}

// The legend's words for mnk, its continued lines joined by a space.
std::string LegendPolynomial(const std::string& svg) {
  std::string words;
  double firstX = 0;
  for (const SvgText& t : Texts(svg)) {
    if (t.content.rfind("mnk: ", 0) == 0) {
      words = t.content;
      firstX = t.x;
    } else if (!words.empty()) {
      if (t.x <= firstX) break;  // continued lines stand further right
      words += " " + t.content;
    }
  }
  return words;
}

// The y tick labels of the main panel (above `split`) or of the residual one.
std::vector<std::string> YLabels(const std::string& svg, bool main, double split = 420) {
  std::vector<std::string> labels;
  for (const SvgText& t : Texts(svg))
    if (t.anchor == "end" && !t.rotated && (t.y < split) == main) labels.push_back(t.content);
  return labels;
}

TEST(SvgPlot, CurveAHairPastATickAddsNoEmptyBand) {
  const std::string svg = RenderSvg(LineToAThousand());
  EXPECT_EQ(YLabels(svg, true),
            (std::vector<std::string>{"0", "200", "400", "600", "800", "1000"}));
}

// In the face drawn no tick label character is wider than 0.64 of the font
// size (12 px), and no glyph reaches more than 0.24 of it below its baseline
// or 0.93 above: a rotated title whose baseline stands at x reaches from
// x - 11.2 to x + 2.9. It must stay on the page and clear of every y tick
// label, which ends 6 px left of its panel.
TEST(SvgPlot, RotatedTitlesClearTheWidestTickLabel) {
  const ShapeCase cases[] = {
      {"labels of 7 characters, as -200000", QuinticOfLongLabels()},
      {"labels of 12 characters: the panels move right", TwelveCharacterLabels()},
      {"labels of 1 character", Typical()},
      {"a cubic", Cubic()},
  };
  for (const ShapeCase& c : cases) {
    const std::vector<SvgText> texts = Texts(RenderSvg(c.summary));
    std::vector<double> titles;
    for (const SvgText& t : texts)
      if (t.rotated) titles.push_back(t.x);
    ASSERT_EQ(titles.size(), 2u) << c.edge;
    size_t labels = 0;
    for (const double title : titles) {
      EXPECT_GE(title - 0.93 * 12, 0) << c.edge;
      for (const SvgText& t : texts) {
        if (t.anchor != "end" || t.rotated) continue;
        ++labels;
        const double left = t.x - 0.64 * 12 * double(t.content.size());
        EXPECT_GT(left, title + 0.24 * 12) << c.edge << ": " << t.content;
      }
    }
    EXPECT_GE(labels, 2 * 4u) << c.edge;
  }
}

// An upper bound of a legend line's width in the face drawn: "m" is 0.98
// of the size, "+" and "=" 0.84, a space, point, colon or hyphen 0.37, a
// superscript 0.54, every other character (digits, letters) at most 0.64.
double LegendWidthBound(const std::string& text) {
  double em = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // counted with its lead byte
    em += c >= 0x80                                      ? 0.54
          : c == 'm'                                     ? 0.98
          : c == '+' || c == '='                         ? 0.84
          : c == ' ' || c == '.' || c == ':' || c == '-' ? 0.37
                                                         : 0.64;
  }
  return em * 12;
}

TEST(SvgPlot, ALongPolynomialWrapsInsideThePage) {
  const std::string svg = RenderSvg(QuinticOfLongLabels());
  EXPECT_EQ(LegendPolynomial(svg),
            "mnk: y = 104596.27329164 - 81841.43222446 x + 17014.40301499 x² - 1292.23314037 x³ "
            "+ 32.30582851 x⁴ + 0.00000000 x⁵");
  double lowestLegend = 0;
  size_t mnkLines = 0;
  for (const SvgText& t : Texts(svg)) {
    if (t.y >= 72 + 18) break;  // the legend ends before the first panel's labels
    lowestLegend = std::max(lowestLegend, t.y);
    EXPECT_LE(t.x + LegendWidthBound(t.content), 800) << t.content;
    mnkLines += t.content.rfind("mnk: ", 0) == 0 || t.content[0] == '+' || t.content[0] == '-';
  }
  EXPECT_EQ(mnkLines, 2u);
  // The main panel starts below the legend's last line.
  const size_t clip = svg.find("<clipPath id=\"main-area\"><rect ");
  const size_t top = svg.find(" y=\"", clip) + 4;
  EXPECT_GT(std::stod(svg.substr(top)), lowestLegend + 4);
}

TEST(SvgPlot, PolynomialSignsAndPowers) {
  Summary s = Typical();
  s.Coefficients = {
      Coefficient(0, -1, "    -1.00000000"),     Coefficient(1, 2, "     2.00000000"),
      Coefficient(2, -3, "    -3.00000000"),     Coefficient(3, 0, "     0.00000000"),
      Coefficient(4, 2.5e40, " 2.500000E+0040"), Coefficient(5, -1, "    -1.00000000")};
  EXPECT_EQ(LegendPolynomial(RenderSvg(s)),
            "mnk: y = -1.00000000 + 2.00000000 x - 3.00000000 x² + 0.00000000 x³"
            " + 2.500000E+0040 x⁴ - 1.00000000 x⁵");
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

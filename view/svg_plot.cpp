// SPDX-License-Identifier: MIT
#include "view/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "view/plot_model.h"
#include "view/text_width.h"
#include "view/ticks.h"
#include "view/words.h"

namespace {

// The page and its two panels, in pixels; the panels' left edge moves right
// when the y tick labels and the titles beside them need more room.
const int kWidth = 800, kHeight = 600;
const double kLeft = 90, kRight = 780;
const double kFontSize = 12;
const double kMargin = 6;        // between the page edge and what is drawn
const double kLabelGap = 6;      // between a y tick label and its panel
const double kTitleGap = 6;      // between a rotated title and the widest tick label
const double kLegendLine = 18;   // from one line of the legend to the next
const double kLegendTop = 20;    // the first line's baseline
const double kLegendText = 28;   // from the legend's marker to its words
const double kBelowLegend = 16;  // from the legend's last baseline to the main panel
const double kMainBottom = 402;
const double kResidualTop = 432, kResidualBottom = 532;
const char* const kMnkColour = "#2a62c9";
const char* const kExactColour = "#d1462f";
const char* const kGridColour = "#dddddd";

// A panel: its box and its value axes.
struct Panel {
  double Left = kLeft, Top = 0, Bottom = 0;
  AxisTicks X, Y;
  double Px(double x) const { return Left + AxisFraction(X, x) * (kRight - Left); }
  // Off the panel, a value is held just past its edge, where the clip hides it.
  double Py(double y) const {
    return std::clamp(Bottom - AxisFraction(Y, y) * (Bottom - Top), Top - 10, Bottom + 10);
  }
};

// Fixed two decimals, never "-0.00"; coordinates are already kept near the page.
std::string Num(double v) {
  char text[352];  // room for any double in fixed notation
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s(text);
  return s == "-0.00" ? "0.00" : s;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Superscript(int power) {
  static const char* const kDigits[10] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                          "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string out;
  for (char c : std::to_string(power)) out += c == '-' ? "\u207B" : kDigits[c - '0'];
  return out;
}

// The terms of "y = a0 + a1 x + a2 x² ...", each coefficient as mnk prints
// it: the first with "y =", each other with its sign as the join.
std::vector<std::string> PolynomialTerms(const std::vector<CoefficientRow>& rows) {
  std::vector<std::string> terms;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string field = Trimmed(rows[i].Field);
    std::string join = " + ";
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
      join = field[0] == '-' ? " - " : " + ";
      if (i > 0) field.erase(0, 1);
    }
    std::string term = (i == 0 ? "y = " : join) + field;
    if (rows[i].Power >= 1) term += " x";
    if (rows[i].Power >= 2) term += Superscript(rows[i].Power);
    terms.push_back(term);
  }
  return terms;
}

// The terms joined into lines no wider than `width`, the first after
// `lead`, the others after an indent; a line breaks only between terms,
// before the sign.
std::vector<std::string> Wrapped(const std::string& lead, const std::vector<std::string>& terms,
                                 double width, double indent) {
  std::vector<std::string> lines{lead};
  for (size_t i = 0; i < terms.size(); ++i) {
    const double before = lines.size() == 1 ? 0 : indent;
    if (i > 0 && before + TextWidth(lines.back() + terms[i], kFontSize) > width)
      lines.push_back(terms[i].substr(1));  // without the join's leading space
    else
      lines.back() += terms[i];
  }
  return lines;
}

std::string Text(double x, double y, const std::string& anchor, const std::string& content,
                 const std::string& extra = "") {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + Escaped(content) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
  return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
         Num(y2) + "\" " + style + "/>\n";
}

std::string Circle(double x, double y, double r, const std::string& fill) {
  return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" fill=\"" + fill +
         "\"/>\n";
}

// The curve as path data over its samples, broken where it is not finite.
std::string CurveData(const Panel& p, const std::vector<double>& xs,
                      const std::vector<double>& ys) {
  std::string d;
  bool pen = false;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(ys[i])) {
      pen = false;
      continue;
    }
    d += (d.empty() ? "" : " ") + std::string(pen ? "L" : "M") + Num(p.Px(xs[i])) + "," +
         Num(p.Py(ys[i]));
    pen = true;
  }
  return d;
}

double LabelWidth(const std::string& label) {
  return TextWidth(label, kFontSize);
}

// Nice x ticks, fewer of them until neighbouring labels leave 10 px between.
AxisTicks XTicks(const ValueRange& range, double left) {
  AxisTicks ticks;
  for (int wanted = 6; wanted >= 2; --wanted) {
    ticks = NiceTicks(range.Low, range.High, wanted);
    const std::vector<std::string> labels = TickLabels(ticks);
    bool roomy = true;
    for (size_t i = 1; i < labels.size(); ++i) {
      const double gap =
          (AxisFraction(ticks, ticks.Values[i]) - AxisFraction(ticks, ticks.Values[i - 1])) *
          (kRight - left);
      // The last label may end at its tick (see Axes): then all of it is left of it.
      const double x = left + AxisFraction(ticks, ticks.Values[i]) * (kRight - left);
      const bool endAnchored = x + LabelWidth(labels[i]) / 2 > kWidth;
      const double own = endAnchored ? LabelWidth(labels[i]) : LabelWidth(labels[i]) / 2;
      roomy = roomy && gap >= own + LabelWidth(labels[i - 1]) / 2 + 10;
    }
    if (roomy) break;
  }
  return ticks;
}

// The grid, the tick labels at the left and the frame of a panel; the x
// labels only under the lowest panel.
std::string Axes(const Panel& p, bool xLabels) {
  std::string svg;
  const std::string grid = "stroke=\"" + std::string(kGridColour) + "\" stroke-width=\"1\"";
  const std::vector<std::string> yLabels = TickLabels(p.Y);
  for (size_t i = 0; i < p.Y.Values.size(); ++i) {
    const double y = p.Py(p.Y.Values[i]);
    svg += Line(p.Left, y, kRight, y, grid);
    svg += Text(p.Left - kLabelGap, y + 4, "end", yLabels[i]);
  }
  const std::vector<std::string> xTickLabels = TickLabels(p.X);
  for (size_t i = 0; i < p.X.Values.size(); ++i) {
    const double x = p.Px(p.X.Values[i]);
    svg += Line(x, p.Top, x, p.Bottom, grid);
    // A label that would run past the picture's right edge ends at its tick.
    const bool clipped = x + LabelWidth(xTickLabels[i]) / 2 > kWidth;
    if (xLabels) svg += Text(x, p.Bottom + 16, clipped ? "end" : "middle", xTickLabels[i]);
  }
  svg += "<rect x=\"" + Num(p.Left) + "\" y=\"" + Num(p.Top) + "\" width=\"" +
         Num(kRight - p.Left) + "\" height=\"" + Num(p.Bottom - p.Top) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";
  return svg;
}

std::string Path(const std::string& data, const char* colour, const std::string& extra) {
  return "<path d=\"" + data + "\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"1.5\" clip-path=\"url(#main-area)\"" + extra + "/>\n";
}

// The baseline of the legend's line from 0: points, mnk's lines, exact.
double LegendY(size_t line) {
  return kLegendTop + kLegendLine * double(line);
}

struct Picture {
  PlotModel Model;
  std::vector<std::string> MnkLines;  // the legend's words for mnk's polynomial
  double TitleX = 0;                  // the baseline of the rotated y titles
  Panel Main, Residual;
  std::string MnkData, ExactData;  // empty when there is no such curve or it does not show
};

// The legend's words for mnk: its polynomial, wrapped at the panels' right
// edge, the continued lines under the first term.
const char* const kContinuedAfter = "mnk: y = ";

std::vector<std::string> MnkLines(const Summary& s) {
  const std::string words = MnkWords(PlotForm::Svg, s);
  if (s.Coefficients.empty()) return {words};
  return Wrapped(words, PolynomialTerms(s.Coefficients), kRight - (kLeft + kLegendText),
                 TextWidth(kContinuedAfter, kFontSize));
}

// 1. The axes and the curves: the y ticks first, since the widest of their
//    labels sets the panels' left edge, and that the room for the x labels.
Picture Place(const Summary& s) {
  Picture p;
  p.Model = MakePlotModel(s);
  const PlotModel& m = p.Model;
  p.MnkLines = MnkLines(s);
  p.Main.Top = LegendY(1 + p.MnkLines.size()) + kBelowLegend;  // under the exact line
  p.Main.Bottom = kMainBottom;
  p.Main.Y = SnugTicks(m.YRange.Low, m.YRange.High, 5);
  p.Residual.Top = kResidualTop, p.Residual.Bottom = kResidualBottom;
  p.Residual.Y = SnugTicks(m.ResidualRange.Low, m.ResidualRange.High, 3);
  // The titles stand left of the widest label, their glyphs' descent clear
  // of it; the panels start where the titles' ascent still leaves a margin.
  double widest = 0;
  for (const AxisTicks* t : {&p.Main.Y, &p.Residual.Y})
    for (const std::string& label : TickLabels(*t)) widest = std::max(widest, LabelWidth(label));
  const double besideLabels = kLabelGap + widest + kTitleGap + TextDescent * kFontSize;
  const double left = std::max(kLeft, std::ceil(kMargin + TextAscent * kFontSize + besideLabels));
  p.TitleX = left - besideLabels;
  p.Main.Left = p.Residual.Left = left;
  p.Main.X = p.Residual.X = XTicks(m.XRange, left);
  const auto data = [&](const std::vector<double>& ys) {
    return ys.empty() ? std::string() : CurveData(p.Main, m.SampleX, ys);
  };
  p.MnkData = data(m.Samples.Mnk);
  const std::string exact = data(m.Samples.Exact);
  if (ExactCurveShows(m.Samples, p.MnkData, exact)) p.ExactData = exact;
  return p;
}

// 2. The legend: a marker and the words for each of points, mnk, exact.
std::string PointsLegend(const PlotModel& m) {
  const std::string points = PointsWords(PlotForm::Svg, m.X.size(), m.NotFinite);
  return Circle(kLeft + 10, LegendY(0) - 4, 3, "#000000") +
         Text(kLeft + kLegendText, LegendY(0), "start", points);
}

std::string MnkLegend(const Summary& s, const Picture& p) {
  std::string svg;
  if (!s.Coefficients.empty())
    svg = Line(kLeft, LegendY(1) - 4, kLeft + 20, LegendY(1) - 4,
               "stroke=\"" + std::string(kMnkColour) + "\" stroke-width=\"1.5\"");
  const double indent = TextWidth(kContinuedAfter, kFontSize);
  for (size_t i = 0; i < p.MnkLines.size(); ++i)
    svg +=
        Text(kLeft + kLegendText + (i == 0 ? 0 : indent), LegendY(1 + i), "start", p.MnkLines[i]);
  return svg;
}

std::string ExactLegend(const Summary& s, const Picture& p) {
  const double y = LegendY(1 + p.MnkLines.size());
  const bool shown = !p.ExactData.empty();
  const std::string words = ExactWords(PlotForm::Svg, s, shown);
  if (!shown) return Text(kLeft + kLegendText, y, "start", words);
  return Line(kLeft, y - 4, kLeft + 20, y - 4,
              "stroke=\"" + std::string(kExactColour) +
                  "\" stroke-width=\"1.5\" stroke-dasharray=\"6,4\"") +
         Text(kLeft + kLegendText, y, "start", words);
}

// A title along a panel's left side, read from below.
std::string SideTitle(const Picture& p, const Panel& panel, const std::string& words) {
  const double middle = (panel.Top + panel.Bottom) / 2;
  return Text(p.TitleX, middle, "middle", words,
              " transform=\"rotate(-90 " + Num(p.TitleX) + " " + Num(middle) + ")\"");
}

// 3. The main panel: exact curve under mnk's, the points on top.
std::string MainPanel(const Picture& p) {
  const Panel& main = p.Main;
  // The curves are clipped to the panel; the points always lie inside it.
  std::string svg = "<clipPath id=\"main-area\"><rect x=\"" + Num(main.Left) + "\" y=\"" +
                    Num(main.Top) + "\" width=\"" + Num(kRight - main.Left) + "\" height=\"" +
                    Num(main.Bottom - main.Top) + "\"/></clipPath>\n";
  svg += Axes(main, false);
  if (!p.ExactData.empty()) svg += Path(p.ExactData, kExactColour, " stroke-dasharray=\"6,4\"");
  if (!p.MnkData.empty()) svg += Path(p.MnkData, kMnkColour, "");
  for (size_t i = 0; i < p.Model.X.size(); ++i)
    svg += Circle(main.Px(p.Model.X[i]), main.Py(p.Model.Y[i]), 3, "#000000");
  return svg + SideTitle(p, main, "y");
}

// 4. The residual panel: a stem from the zero line to each residual.
std::string ResidualPanel(const Summary& s, const Picture& p) {
  const Panel& r = p.Residual;
  std::string svg = Axes(r, true);
  const double zero = r.Py(0);
  svg += Line(r.Left, zero, kRight, zero, "stroke=\"#000000\" stroke-width=\"1\"");
  const std::string stem = "stroke=\"" + std::string(kMnkColour) + "\" stroke-width=\"1\"";
  for (size_t i = 0; i < p.Model.Residual.size(); ++i) {
    const double x = r.Px(p.Model.ResidualX[i]), y = r.Py(p.Model.Residual[i]);
    svg += Line(x, zero, x, y, stem) + Circle(x, y, 2.5, kMnkColour);
  }
  if (s.MnkResiduals.empty())
    svg += Text((r.Left + kRight) / 2, kResidualTop + 18, "middle", NoResidualsWords());
  svg += SideTitle(p, r, "y - p(x)");
  svg += Text((r.Left + kRight) / 2, kResidualBottom + 40, "middle", "x");
  return svg;
}

std::string Page(const std::string& title, const std::string& body) {
  const std::string w = std::to_string(kWidth), h = std::to_string(kHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" +
         h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + Escaped(title) + "</title>\n";
  svg += "<rect width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) + "\" fill=\"#ffffff\"/>\n";
  return svg + body + "</svg>\n";
}

}  // namespace

std::string RenderSvg(const Summary& s) {
  const Picture p = Place(s);
  const size_t drawn = p.Model.X.size();
  if (drawn == 0)
    return Page(PictureTitle(s, drawn),
                Text(kWidth / 2.0, kHeight / 2.0, "middle", NothingToDraw(s)));
  return Page(PictureTitle(s, drawn), PointsLegend(p.Model) + MnkLegend(s, p) + ExactLegend(s, p) +
                                          MainPanel(p) + ResidualPanel(s, p));
}

// SPDX-License-Identifier: MIT
#include "view/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "view/ticks.h"

namespace {

// The page and its two panels, in pixels.
const int kWidth = 800, kHeight = 600;
const double kLeft = 90, kRight = 780;
const double kMainTop = 72, kMainBottom = 402;
const double kResidualTop = 432, kResidualBottom = 532;
const int kCurveSamples = 400;
const char* const kMnkColour = "#2a62c9";
const char* const kExactColour = "#d1462f";
const char* const kGridColour = "#dddddd";

// A panel: its box and its value axes.
struct Panel {
  double Top, Bottom;
  AxisTicks X, Y;
  double Px(double x) const { return kLeft + AxisFraction(X, x) * (kRight - kLeft); }
  // Off the panel, a value is held just past its edge, where the clip hides it.
  double Py(double y) const {
    return std::clamp(Bottom - AxisFraction(Y, y) * (Bottom - Top), Top - 10, Bottom + 10);
  }
};

// Horner's rule in double: drawing needs no more.
double Evaluate(const std::vector<double>& coefficients, double x) {
  double y = 0;
  for (size_t k = coefficients.size(); k-- > 0;) y = y * x + coefficients[k];
  return y;
}

size_t StoredPoints(const Summary& s) {
  return std::min({size_t(std::max(s.PointCount, 0)), s.X.size(), s.Y.size()});
}

bool Drawable(const Summary& s, size_t i) {
  return std::isfinite(s.X[i]) && std::isfinite(s.Y[i]);
}

// Fixed two decimals, never "-0.00"; coordinates are already kept near the page.
std::string Num(double v) {
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2).ptr;
  std::string s(text, end);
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

// "y = a0 + a1 x + a2 x² ...", each coefficient as mnk prints it.
std::string Polynomial(const std::vector<CoefficientRow>& rows) {
  std::string text = "y =";
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string field = Trimmed(rows[i].Field);
    std::string join = " + ";
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
      join = field[0] == '-' ? " - " : " + ";
      if (i > 0) field.erase(0, 1);
    }
    text += i == 0 ? " " : join;
    text += field;
    if (rows[i].Power >= 1) text += " x";
    if (rows[i].Power >= 2) text += Superscript(rows[i].Power);
  }
  return text;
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

// The curve as path data over its x range, broken where it is not finite.
std::string CurveData(const Panel& p, const std::vector<double>& c, double low, double high) {
  std::string d;
  bool pen = false;
  for (int i = 0; i < kCurveSamples; ++i) {
    const double t = double(i) / (kCurveSamples - 1);
    const double x = low * (1 - t) + high * t;  // a weighted mean: no overflow
    const double y = Evaluate(c, x);
    if (!std::isfinite(y)) {
      pen = false;
      continue;
    }
    d += (d.empty() ? "" : " ") + std::string(pen ? "L" : "M") + Num(p.Px(x)) + "," + Num(p.Py(y));
    pen = true;
  }
  return d;
}

// About 8 px a character at the labels' 12 px size (digits, points, signs),
// a little more than they take, so that the estimate errs on the roomy side.
double LabelWidth(const std::string& label) {
  return 8.0 * static_cast<double>(label.size());
}

// Nice x ticks, fewer of them until neighbouring labels leave 10 px between.
AxisTicks XTicks(const ValueRange& range) {
  AxisTicks ticks;
  for (int wanted = 6; wanted >= 2; --wanted) {
    ticks = NiceTicks(range.Low, range.High, wanted);
    const std::vector<std::string> labels = TickLabels(ticks);
    bool roomy = true;
    for (size_t i = 1; i < labels.size(); ++i) {
      const double gap =
          (AxisFraction(ticks, ticks.Values[i]) - AxisFraction(ticks, ticks.Values[i - 1])) *
          (kRight - kLeft);
      // The last label may end at its tick (see Axes): then all of it is left of it.
      const double x = kLeft + AxisFraction(ticks, ticks.Values[i]) * (kRight - kLeft);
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
    svg += Line(kLeft, y, kRight, y, grid);
    svg += Text(kLeft - 6, y + 4, "end", yLabels[i]);
  }
  const std::vector<std::string> xTickLabels = TickLabels(p.X);
  for (size_t i = 0; i < p.X.Values.size(); ++i) {
    const double x = p.Px(p.X.Values[i]);
    svg += Line(x, p.Top, x, p.Bottom, grid);
    // A label that would run past the picture's right edge ends at its tick.
    const bool clipped = x + LabelWidth(xTickLabels[i]) / 2 > kWidth;
    if (xLabels) svg += Text(x, p.Bottom + 16, clipped ? "end" : "middle", xTickLabels[i]);
  }
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(p.Top) + "\" width=\"" + Num(kRight - kLeft) +
         "\" height=\"" + Num(p.Bottom - p.Top) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
  return svg;
}

std::string Path(const std::string& data, const char* colour, const std::string& extra) {
  return "<path d=\"" + data + "\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"1.5\" clip-path=\"url(#main-area)\"" + extra + "/>\n";
}

struct Picture {
  Panel Main, Residual;
  double CurveLow = 0, CurveHigh = 0;
  std::vector<double> Mnk;
  std::string MnkData, ExactData;  // empty when there is no such curve or it does not show
};

// 1. The axes and the curves.
Picture Place(const Summary& s) {
  Picture p;
  std::vector<double> xs, ys, samples;
  for (size_t i = 0; i < StoredPoints(s); ++i)
    if (Drawable(s, i)) xs.push_back(s.X[i]), ys.push_back(s.Y[i]);
  for (const CoefficientRow& row : s.Coefficients) p.Mnk.push_back(row.Mnk);
  const ValueRange xr = FiniteRange(xs);
  p.Main.X = XTicks(xr);
  p.CurveLow = xr.Low < xr.High ? xr.Low : p.Main.X.Low;
  p.CurveHigh = xr.Low < xr.High ? xr.High : p.Main.X.High;
  for (const std::vector<double>* c : {&std::as_const(p.Mnk), &s.ExactCoefficients}) {
    if (c->empty()) continue;
    for (int i = 0; i < kCurveSamples; ++i) {
      const double t = double(i) / (kCurveSamples - 1);
      samples.push_back(Evaluate(*c, p.CurveLow * (1 - t) + p.CurveHigh * t));
    }
  }
  const ValueRange yr = CurveRange(FiniteRange(ys), samples);
  p.Main.Top = kMainTop, p.Main.Bottom = kMainBottom;
  p.Main.Y = NiceTicks(yr.Low, yr.High, 5);
  if (!p.Mnk.empty()) p.MnkData = CurveData(p.Main, p.Mnk, p.CurveLow, p.CurveHigh);
  if (!s.ExactCoefficients.empty()) {
    const std::string exact = CurveData(p.Main, s.ExactCoefficients, p.CurveLow, p.CurveHigh);
    if (exact != p.MnkData) p.ExactData = exact;  // drawn only where it differs at this scale
  }
  // The residual axis always holds zero.
  ValueRange rr;
  Include(rr, 0);
  for (size_t i = 0; i < std::min(StoredPoints(s), s.MnkResiduals.size()); ++i)
    if (Drawable(s, i)) Include(rr, s.MnkResiduals[i]);
  p.Residual = {kResidualTop, kResidualBottom, p.Main.X, NiceTicks(rr.Low, rr.High, 3)};
  return p;
}

// 2. The legend: a marker and a line of text for each of points, mnk, exact.
std::string PointsLegend(const Summary& s, int drawn) {
  const size_t stored = StoredPoints(s);
  std::string points = std::to_string(drawn) + (drawn == 1 ? " point" : " points");
  if (size_t(drawn) < stored)
    points += " (" + std::to_string(stored - size_t(drawn)) + " not finite, not drawn)";
  return Circle(kLeft + 10, 16, 3, "#000000") + Text(kLeft + 28, 20, "start", points);
}

std::string MnkLegend(const Summary& s) {
  if (s.Coefficients.empty()) {
    std::string words = "mnk: no polynomial";
    if (s.Failure) words += " (" + s.Failure->Class + ": " + s.Failure->Message + ")";
    return Text(kLeft + 28, 38, "start", words);
  }
  return Line(kLeft, 34, kLeft + 20, 34,
              "stroke=\"" + std::string(kMnkColour) + "\" stroke-width=\"1.5\"") +
         Text(kLeft + 28, 38, "start", "mnk: " + Polynomial(s.Coefficients));
}

std::string ExactLegend(const Summary& s, const Picture& p) {
  if (s.ExactCoefficients.empty())
    return Text(kLeft + 28, 56, "start",
                s.Singular ? "no exact fit: the normal matrix is singular" : "no exact fit");
  if (p.ExactData.empty())
    return Text(kLeft + 28, 56, "start", "exact least squares: no visible difference from mnk");
  return Line(kLeft, 52, kLeft + 20, 52,
              "stroke=\"" + std::string(kExactColour) +
                  "\" stroke-width=\"1.5\" stroke-dasharray=\"6,4\"") +
         Text(kLeft + 28, 56, "start", "exact least squares");
}

// 3. The main panel: exact curve under mnk's, the points on top.
std::string MainPanel(const Summary& s, const Picture& p) {
  // The curves are clipped to the panel; the points always lie inside it.
  std::string svg = "<clipPath id=\"main-area\"><rect x=\"" + Num(kLeft) + "\" y=\"" +
                    Num(kMainTop) + "\" width=\"" + Num(kRight - kLeft) + "\" height=\"" +
                    Num(kMainBottom - kMainTop) + "\"/></clipPath>\n";
  svg += Axes(p.Main, false);
  if (!p.ExactData.empty()) svg += Path(p.ExactData, kExactColour, " stroke-dasharray=\"6,4\"");
  if (!p.MnkData.empty()) svg += Path(p.MnkData, kMnkColour, "");
  for (size_t i = 0; i < StoredPoints(s); ++i)
    if (Drawable(s, i)) svg += Circle(p.Main.Px(s.X[i]), p.Main.Py(s.Y[i]), 3, "#000000");
  svg += Text(kLeft - 56, (kMainTop + kMainBottom) / 2, "middle", "y",
              " transform=\"rotate(-90 " + Num(kLeft - 56) + " " +
                  Num((kMainTop + kMainBottom) / 2) + ")\"");
  return svg;
}

// 4. The residual panel: a stem from the zero line to each residual.
std::string ResidualPanel(const Summary& s, const Picture& p) {
  const Panel& r = p.Residual;
  std::string svg = Axes(r, true);
  const double zero = r.Py(0);
  svg += Line(kLeft, zero, kRight, zero, "stroke=\"#000000\" stroke-width=\"1\"");
  const std::string stem = "stroke=\"" + std::string(kMnkColour) + "\" stroke-width=\"1\"";
  for (size_t i = 0; i < std::min(StoredPoints(s), s.MnkResiduals.size()); ++i) {
    if (!Drawable(s, i) || !std::isfinite(s.MnkResiduals[i])) continue;
    const double x = r.Px(s.X[i]), y = r.Py(s.MnkResiduals[i]);
    svg += Line(x, zero, x, y, stem) + Circle(x, y, 2.5, kMnkColour);
  }
  if (s.MnkResiduals.empty())
    svg += Text((kLeft + kRight) / 2, kResidualTop + 18, "middle",
                "no residuals: mnk has no polynomial");
  const double middle = (kResidualTop + kResidualBottom) / 2;
  svg += Text(kLeft - 56, middle, "middle", "y - p(x)",
              " transform=\"rotate(-90 " + Num(kLeft - 56) + " " + Num(middle) + ")\"");
  svg += Text((kLeft + kRight) / 2, kResidualBottom + 40, "middle", "x");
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
  int drawn = 0;
  for (size_t i = 0; i < StoredPoints(s); ++i) drawn += Drawable(s, i) ? 1 : 0;
  if (drawn == 0) {
    const std::string note = s.PointCount <= 0 ? "no points to draw" : "no finite points to draw";
    return Page("mnk fit: " + note, Text(kWidth / 2.0, kHeight / 2.0, "middle", note));
  }
  const Picture p = Place(s);
  const std::string title = "mnk fit of degree " + std::to_string(s.Degree) + " to " +
                            std::to_string(drawn) + (drawn == 1 ? " point" : " points");
  return Page(title, PointsLegend(s, drawn) + MnkLegend(s) + ExactLegend(s, p) + MainPanel(s, p) +
                         ResidualPanel(s, p));
}

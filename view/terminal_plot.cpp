// SPDX-License-Identifier: MIT
#include "view/terminal_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/braille_canvas.h"
#include "view/plot_model.h"
#include "view/ticks.h"
#include "view/words.h"

namespace {

// Canvas layers, lowest first: a cell shows the highest one drawn into it.
enum Layer { kNone = 0, kExact = 1, kMnk = 2, kPoint = 3 };

const int kMinColumns = 30, kMinRows = 3;

// One character cell of output: its text (one column wide) and its layer.
struct Glyph {
  std::string Text;
  int Layer = kNone;
};
using Row = std::vector<Glyph>;

// Everything that places the picture.
struct Frame {
  AxisTicks X, Y;
  std::vector<std::string> YLabels;
  int LabelWidth = 0, Cells = 0, Rows = 0;
  double CurveLow = 0, CurveHigh = 0;  // the x range the curves are drawn over (the model's)
  int DotWidth() const { return 2 * Cells; }
  int DotHeight() const { return 4 * Rows; }
};

int Round(double v) {
  return int(std::floor(v + 0.5));
}

int DotColumn(const Frame& f, double x) {
  return Round(std::clamp(AxisFraction(f.X, x), 0.0, 1.0) * (f.DotWidth() - 1));
}

// Off the plot, a value is held one dot beyond the edge, so that the line
// towards it leaves the picture there.
int DotRow(const Frame& f, double y) {
  const double row = (1 - AxisFraction(f.Y, y)) * (f.DotHeight() - 1);
  return Round(std::clamp(row, -1.0, double(f.DotHeight())));
}

bool TicksHaveRowsOfTheirOwn(const Frame& f) {
  for (size_t i = 1; i < f.Y.Values.size(); ++i)
    if (DotRow(f, f.Y.Values[i]) / 4 == DotRow(f, f.Y.Values[i - 1]) / 4) return false;
  return true;
}

// 1. The y axis: over the points and the curves near them, fewer ticks
//    until each has a row of its own.
void PlaceYAxis(Frame& f, const PlotModel& m) {
  for (int wanted = 5; wanted >= 2; --wanted) {
    f.Y = SnugTicks(m.YRange.Low, m.YRange.High, wanted);
    if (TicksHaveRowsOfTheirOwn(f)) break;
  }
  f.YLabels = TickLabels(f.Y);
  for (const std::string& label : f.YLabels)
    f.LabelWidth = std::max(f.LabelWidth, int(label.size()));
}

// The abscissas of the dot columns the curves run over.
int FirstCurveColumn(const Frame& f) {
  return DotColumn(f, f.CurveLow);
}
std::vector<double> CurveAbscissas(const Frame& f) {
  std::vector<double> xs;
  for (int x = FirstCurveColumn(f); x <= DotColumn(f, f.CurveHigh); ++x)
    xs.push_back(AxisValue(f.X, double(x) / (f.DotWidth() - 1)));
  return xs;
}

// The curve's dots at those columns, split where it is not finite.
std::vector<std::vector<Dot>> CurvePaths(const Frame& f, const std::vector<double>& ys) {
  std::vector<std::vector<Dot>> paths(1);
  for (size_t i = 0; i < ys.size(); ++i) {
    if (std::isfinite(ys[i]))
      paths.back().push_back({FirstCurveColumn(f) + int(i), DotRow(f, ys[i])});
    else if (!paths.back().empty())
      paths.emplace_back();
  }
  return paths;
}

void DrawCurve(BrailleCanvas& canvas, const Frame& f, const std::vector<double>& ys, int layer,
               int spacing) {
  for (const std::vector<Dot>& path : CurvePaths(f, ys)) canvas.Path(path, layer, spacing);
}

// 2. The plot area: the exact curve only where its dots differ from mnk's,
//    dotted in Braille so that it reads apart from mnk's without colour.
struct Drawing {
  BrailleCanvas Canvas;
  bool ExactShown = false;
};

Drawing Draw(const Frame& f, const PlotModel& m, bool ascii) {
  Drawing d{BrailleCanvas(f.Cells, f.Rows)};
  const CurvePoints curves = SampleCurves(m, CurveAbscissas(f));
  BrailleCanvas mnkAlone(f.Cells, f.Rows), exactAlone(f.Cells, f.Rows);
  DrawCurve(mnkAlone, f, curves.Mnk, kMnk, 1);
  DrawCurve(exactAlone, f, curves.Exact, kExact, 1);
  d.ExactShown = ExactCurveShows(curves, mnkAlone.Dots(), exactAlone.Dots());
  if (d.ExactShown) DrawCurve(d.Canvas, f, curves.Exact, kExact, ascii ? 1 : 2);
  DrawCurve(d.Canvas, f, curves.Mnk, kMnk, 1);
  for (size_t i = 0; i < m.X.size(); ++i)
    d.Canvas.Set({DotColumn(f, m.X[i]), DotRow(f, m.Y[i])}, kPoint);
  return d;
}

// 3. The lines of text.
void Append(Row& row, const std::string& ascii, int layer = kNone) {
  for (char c : ascii) row.push_back({std::string(1, c), layer});
}

Row Padded(Row row, int columns) {
  row.resize(size_t(columns), {" ", kNone});
  return row;
}

Glyph CellGlyph(const BrailleCanvas& canvas, int column, int row, bool ascii) {
  const int layer = canvas.Layer(column, row);
  if (layer == kPoint) return {ascii ? "o" : "\u28FF", layer};
  if (canvas.Bits(column, row) == 0) return {ascii ? " " : canvas.Cell(column, row), kNone};
  if (ascii) return {layer == kMnk ? "*" : "+", layer};
  return {canvas.Cell(column, row), layer};
}

std::vector<Row> PlotRows(const Frame& f, const BrailleCanvas& canvas, bool ascii) {
  std::vector<std::string> labels(size_t(f.Rows));
  std::vector<bool> ticked(size_t(f.Rows), false);
  for (size_t i = 0; i < f.Y.Values.size(); ++i) {
    const int row = DotRow(f, f.Y.Values[i]) / 4;
    if (row < 0 || row >= f.Rows || ticked[size_t(row)]) continue;  // one label a row
    ticked[size_t(row)] = true;
    labels[size_t(row)] = f.YLabels[i];
  }
  std::vector<Row> rows;
  for (int r = 0; r < f.Rows; ++r) {
    Row row;
    const std::string& label = labels[size_t(r)];
    Append(row, std::string(size_t(f.LabelWidth) - label.size(), ' ') + label);
    row.push_back({ticked[size_t(r)] ? (ascii ? "+" : "\u2524") : (ascii ? "|" : "\u2502")});
    for (int c = 0; c < f.Cells; ++c) row.push_back(CellGlyph(canvas, c, r, ascii));
    rows.push_back(row);
  }
  return rows;
}

int TickCell(const Frame& f, double x) {
  return DotColumn(f, x) / 2;
}

Row XAxisRow(const Frame& f, bool ascii) {
  Row row;
  Append(row, std::string(size_t(f.LabelWidth), ' '));
  row.push_back({ascii ? "+" : "\u2514"});
  for (int c = 0; c < f.Cells; ++c) row.push_back({ascii ? "-" : "\u2500"});
  for (double x : f.X.Values)
    row[size_t(f.LabelWidth + 1 + TickCell(f, x))].Text = ascii ? "+" : "\u252C";
  return row;
}

// Each label centred under its tick, kept inside the line; a label that
// would touch the one before it is left out.
Row XLabelRow(const Frame& f, int columns, bool& crowded) {
  Row row = Padded({}, columns);
  const std::vector<std::string> labels = TickLabels(f.X);
  int free = 0;  // the first column a label may take
  crowded = false;
  for (size_t i = 0; i < labels.size(); ++i) {
    const int width = int(labels[i].size());
    if (width > columns) continue;
    const int centre = f.LabelWidth + 1 + TickCell(f, f.X.Values[i]);
    const int start = std::clamp(centre - (width - 1) / 2, 0, columns - width);
    if (start < free) {
      crowded = true;
      continue;
    }
    for (int k = 0; k < width; ++k)
      row[size_t(start + k)].Text = std::string(1, labels[i][size_t(k)]);
    free = start + width + 1;
  }
  return row;
}

// Fewer x ticks until every label has room.
Row FitXAxis(Frame& f, const PlotModel& m, int columns) {
  Row labels;
  for (int wanted = 5; wanted >= 2; --wanted) {
    f.X = NiceTicks(m.XRange.Low, m.XRange.High, wanted);
    bool crowded = false;
    labels = XLabelRow(f, columns, crowded);
    if (!crowded) break;
  }
  f.CurveLow = m.CurveLow, f.CurveHigh = m.CurveHigh;
  return labels;
}

// Marker cells in a layer, then plain words.
Row Entry(const std::vector<std::string>& marker, int layer, const std::string& words) {
  Row row;
  for (const std::string& cell : marker) row.push_back({cell, layer});
  Append(row, words);
  return row;
}

// A curve's sample: its ASCII mark, or two Braille cells of its line.
std::vector<std::string> Sample(bool ascii, const char* mark, const char* cell) {
  return ascii ? std::vector<std::string>{mark} : std::vector<std::string>{cell, cell};
}

std::vector<Row> LegendEntries(const Summary& s, const PlotModel& m, bool exactShown, bool ascii) {
  const std::string points = PointsWords(PlotForm::Terminal, m.X.size(), m.NotFinite);
  std::vector<Row> entries{Entry({ascii ? "o" : "\u28FF"}, kPoint, points)};
  const std::string mnk = MnkWords(PlotForm::Terminal, s);
  if (s.Coefficients.empty())
    entries.push_back(Entry({}, kNone, mnk));
  else
    entries.push_back(Entry(Sample(ascii, "*", "\u2809"), kMnk, mnk));
  const std::string exact = ExactWords(PlotForm::Terminal, s, exactShown);
  if (!exactShown)
    entries.push_back(Entry({}, kNone, exact));
  else
    entries.push_back(Entry(Sample(ascii, "+", "\u2801"), kExact, exact));
  return entries;
}

// The entries filled into as few lines as the width allows, three spaces apart.
std::vector<Row> Legend(std::vector<Row> entries, int columns) {
  std::vector<Row> lines(1);
  for (Row& entry : entries) {
    entry.resize(std::min(entry.size(), size_t(columns)));
    if (!lines.back().empty() && lines.back().size() + 3 + entry.size() > size_t(columns))
      lines.emplace_back();
    if (!lines.back().empty()) Append(lines.back(), "   ");
    lines.back().insert(lines.back().end(), entry.begin(), entry.end());
  }
  for (Row& line : lines) line = Padded(line, columns);
  return lines;
}

const char* LayerColour(int layer) {
  switch (layer) {
    case kPoint:
      return "\x1b[31m";
    case kMnk:
      return "\x1b[34m";
    case kExact:
      return "\x1b[32m";
    default:
      return "\x1b[0m";
  }
}

// Colours change only between runs of cells of another layer, and every
// line ends with them reset.
std::string Emit(const Row& row, bool colour) {
  std::string text;
  int current = kNone;
  for (const Glyph& g : row) {
    if (colour && g.Layer != current) text += LayerColour(g.Layer);
    current = g.Layer;
    text += g.Text;
  }
  if (colour && current != kNone) text += LayerColour(kNone);
  return text + "\n";
}

}  // namespace

std::string RenderTerminalPlot(const Summary& s, const PlotOptions& o) {
  const PlotModel m = MakePlotModel(s);
  if (m.X.empty()) return NothingToDraw(s) + "\n";
  const int columns = std::max(o.Columns, kMinColumns);
  // 1. The geometry: the y labels fix the width left for the plot area.
  Frame f;
  f.Rows = std::max(o.Rows, kMinRows);
  PlaceYAxis(f, m);
  f.Cells = std::max(columns - f.LabelWidth - 1, 1);
  const Row xLabels = FitXAxis(f, m, columns);
  // 2. The drawing.
  const Drawing d = Draw(f, m, o.Ascii);
  // 3. The lines.
  std::vector<Row> rows = PlotRows(f, d.Canvas, o.Ascii);
  rows.push_back(XAxisRow(f, o.Ascii));
  rows.push_back(xLabels);
  for (Row& line : Legend(LegendEntries(s, m, d.ExactShown, o.Ascii), columns))
    rows.push_back(line);
  std::string text;
  for (const Row& row : rows) text += Emit(row, o.Colour);
  return text;
}

// SPDX-License-Identifier: MIT
#include "view/braille_canvas.h"

#include <algorithm>
#include <cstdlib>

BrailleCanvas::BrailleCanvas(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      bits_(size_t(columns_) * size_t(rows_), 0),
      layers_(bits_.size(), 0) {}

// The left column's dots are 0x01 0x02 0x04 0x40 from the top, the right
// column's 0x08 0x10 0x20 0x80.
uint8_t BrailleCanvas::Bit(Dot d) {
  static const uint8_t kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  return kBits[d.X % 2][d.Y % 4];
}

void BrailleCanvas::Set(Dot d, int layer) {
  if (d.X < 0 || d.Y < 0 || d.X >= DotWidth() || d.Y >= DotHeight()) return;
  const size_t i = Index(d.X / 2, d.Y / 4);
  bits_[i] |= Bit(d);
  layers_[i] = uint8_t(std::max(int(layers_[i]), layer));
}

bool BrailleCanvas::IsSet(Dot d) const {
  if (d.X < 0 || d.Y < 0 || d.X >= DotWidth() || d.Y >= DotHeight()) return false;
  return (bits_[Index(d.X / 2, d.Y / 4)] & Bit(d)) != 0;
}

// Bresenham's walk over integer dots: the error term tracks the distance to
// the ideal line, so each step moves along the longer axis and, when the
// error crosses zero, along the other.
template <typename Visit>
void BrailleCanvas::Walk(Dot a, Dot b, Visit visit) {
  const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int error = dx + dy;
  for (Dot d = a;;) {
    visit(d);
    if (d.X == b.X && d.Y == b.Y) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, d.X += sx;
    if (twice <= dx) error += dx, d.Y += sy;
  }
}

void BrailleCanvas::Line(Dot a, Dot b, int layer) {
  Walk(a, b, [&](Dot d) { Set(d, layer); });
}

void BrailleCanvas::Path(const std::vector<Dot>& dots, int layer, int spacing) {
  spacing = std::max(spacing, 1);
  int count = 0;
  auto visit = [&](Dot d) {
    if (count++ % spacing == 0) Set(d, layer);
  };
  if (dots.size() == 1) visit(dots[0]);
  for (size_t i = 1; i < dots.size(); ++i) {
    bool start = i > 1;  // a segment's first dot is the previous one's last
    Walk(dots[i - 1], dots[i], [&](Dot d) {
      if (!start) visit(d);
      start = false;
    });
  }
}

// U+2800 + bits in UTF-8: 1110 0010, 10 1000 bb, 10 bbbbbb.
std::string BrailleCanvas::Cell(int column, int row) const {
  const uint8_t bits = Bits(column, row);
  return {char(0xE2), char(0xA0 | (bits >> 6)), char(0x80 | (bits & 0x3F))};
}

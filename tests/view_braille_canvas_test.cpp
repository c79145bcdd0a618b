// SPDX-License-Identifier: MIT
// The Braille canvas: dots to cells, lines, dotted paths and layers.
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

namespace {

// Draws on small canvases and compares the result as UTF-8 text, read back cell by cell through
// RowText. Drawing calls take positions in dots, x to the right and y downwards, while Cell and
// Layer take a column and a row of cells. A cell is 2 dots wide and 4 high, so the 2 x 1 canvas
// used in most tests covers x and y from 0 to 3.
std::string RowText(const BrailleCanvas& canvas, int row) {
  std::string text;
  for (int c = 0; c < canvas.Columns(); ++c) text += canvas.Cell(c, row);
  return text;
}

struct DotCase {
  const char* edge;
  std::vector<Dot> dots;
  // Each cell is U+2800 plus a mask of its dots, in three bytes. The mask's top two bits land in
  // the second byte and the other six in the third: 0x40 gives U+2840, or E2 A1 80.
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
    // A fresh canvas for each row of the table, since dots accumulate.
    BrailleCanvas canvas(2, 1);
    for (Dot d : c.dots) canvas.Set(d, 1);
    EXPECT_EQ(RowText(canvas, 0), c.cells) << c.edge;
  }
}

// Row 7 of the dots is 7 / 4 = 1 in cells with 3 left over, the bottom dot of the second row.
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

// Both ends are drawn, and the direction makes no difference. The diagonal sets 0x01 and 0x10 in
// the first cell, 0x04 and 0x80 in the second, hence the masks 0x11 and 0x84. A line that runs off
// the canvas keeps the part that is on it.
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
  // The last argument is the spacing: 2 sets every second dot along the whole path, and leaving it
  // out, as for solid below, sets them all.
  joined.Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, 2);
  single.Path({{0, 0}, {3, 0}}, 1, 2);
  EXPECT_EQ(RowText(joined, 0), "\xE2\xA0\x81\xE2\xA0\x81");
  EXPECT_TRUE(joined.SameDots(single));
  BrailleCanvas solid(2, 1);
  solid.Path({{0, 0}, {1, 0}, {3, 0}}, 1);
  EXPECT_EQ(RowText(solid, 0), "\xE2\xA0\x89\xE2\xA0\x89");
  BrailleCanvas one(2, 1);
  // A path of one point has no segment to draw, yet its dot must appear.
  one.Path({{2, 3}}, 1);
  EXPECT_EQ(RowText(one, 0), "\xE2\xA0\x80\xE2\xA1\x80");
}

// A layer belongs to a cell, not to a dot: the dot drawn in layer 1 shares its cell with one in
// layer 3, so the cell reports 3 and both dots stay set.
TEST(BrailleCanvas, CellKeepsTheHighestLayerWhateverTheOrder) {
  BrailleCanvas upward(2, 1), downward(2, 1);
  upward.Set({0, 0}, 1);
  upward.Set({1, 3}, 3);
  downward.Set({1, 3}, 3);
  downward.Set({0, 0}, 1);
  EXPECT_EQ(upward.Layer(0, 0), 3);
  EXPECT_EQ(downward.Layer(0, 0), 3);
  // A cell that nothing was drawn in reports layer 0.
  EXPECT_EQ(upward.Layer(1, 0), 0);
  EXPECT_TRUE(upward.SameDots(downward));
}

}  // namespace

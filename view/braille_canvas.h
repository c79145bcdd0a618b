// SPDX-License-Identifier: MIT
// A grid of text cells, each holding 2 x 4 dots written as one Braille
// character, with a layer id per cell for colouring. It knows nothing of data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A dot: column from the left, row from the top.
struct Dot {
  int X = 0, Y = 0;
};

class BrailleCanvas {
 public:
  BrailleCanvas(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int DotWidth() const { return 2 * columns_; }
  int DotHeight() const { return 4 * rows_; }

  // Sets a dot; a dot outside the canvas is ignored. The cell keeps the
  // highest layer drawn into it, so the drawing order does not matter.
  void Set(Dot d, int layer);
  // The dots of a straight line from a to b, both ends included.
  void Line(Dot a, Dot b, int layer);
  // The lines through successive dots; with spacing n only every n-th dot
  // along the whole path is set (2: a dotted line).
  void Path(const std::vector<Dot>& dots, int layer, int spacing = 1);

  bool IsSet(Dot d) const;
  uint8_t Bits(int column, int row) const { return bits_[Index(column, row)]; }
  int Layer(int column, int row) const { return layers_[Index(column, row)]; }
  // The cell as UTF-8: U+2800 plus its dot bits.
  std::string Cell(int column, int row) const;
  bool SameDots(const BrailleCanvas& other) const { return bits_ == other.bits_; }
  // The dot bits of every cell, row by row: what SameDots compares.
  const std::vector<uint8_t>& Dots() const { return bits_; }

 private:
  size_t Index(int column, int row) const {
    return size_t(row) * size_t(columns_) + size_t(column);
  }
  static uint8_t Bit(Dot d);
  template <typename Visit>
  static void Walk(Dot a, Dot b, Visit visit);

  int columns_, rows_;
  std::vector<uint8_t> bits_;
  std::vector<uint8_t> layers_;
};

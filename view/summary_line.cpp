// SPDX-License-Identifier: MIT
#include "view/summary_line.h"

#include <iterator>

#include "view/words.h"

namespace {

// The figure columns after the name, each right-aligned in its header's width.
const char* const kColumns[] = {"points", "degree", "digits", "printed"};

// Text already as wide as the column comes back whole, so a long figure pushes the rest of its
// line right instead of being cut; the test also keeps the unsigned subtraction from wrapping.
std::string Right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Pads by code points, not bytes: "é.txt" is 6 bytes but counts 5, so a width of 8 adds 3 spaces.
std::string Padded(const std::string& name, size_t width) {
  const size_t shown = NameWidth(name);
  return name + std::string(shown < width ? width - shown : 0, ' ');
}

// Summary's digit fields start at 17, so without the flag an input never fitted could show 17
// here.
std::string Digits(const Assessment& a, int digits) {
  return a.DigitsKnown ? std::to_string(digits) : "-";
}

}  // namespace

size_t NameWidth(const std::string& file) {
  size_t shown = 0;
  // UTF-8 continuation bytes are 10xxxxxx; counting the others counts each character once.
  for (unsigned char c : file) shown += (c & 0xC0) != 0x80 ? 1 : 0;
  return shown;
}

std::string SummaryHeader(size_t nameWidth) {
  std::string line = Padded("file", nameWidth);
  for (const char* column : kColumns) line += "  " + std::string(column);
  return line + "  verdict\n";
}

std::string SummaryLine(const Summary& s, const Assessment& a, const std::string& file,
                        size_t nameWidth) {
  // Same order and number as kColumns, since the loop below pairs them by index.
  const std::string figures[] = {std::to_string(s.PointCount),
                                 s.DegreeRead ? std::to_string(s.Degree) : "-",
                                 Digits(a, s.WeakestDigits), Digits(a, s.WeakestPrintedDigits)};
  std::string line = Padded(file, nameWidth);
  for (size_t i = 0; i < std::size(figures); ++i)
    line += "  " + Right(figures[i], std::string(kColumns[i]).size());
  return line + "  " + VerdictWordText(a.Word) + "\n";
}

// SPDX-License-Identifier: MIT
#include "view/text_width.h"

#include <cstdint>

namespace {

// Advance widths in units of 1/2048 of the size.
struct Advance {
  // A whole code point rather than a UTF-8 byte, so the superscripts fit in one entry.
  char32_t Code;
  int Width;
};
// The search is linear, so entries may stand in any order.
constexpr Advance kAdvances[] = {
    {U' ', 651},      {U'(', 799},      {U')', 799},       {U'+', 1716},     {U',', 651},
    {U'-', 739},      {U'.', 651},      {U'0', 1303},      {U'1', 1303},     {U'2', 1303},
    {U'3', 1303},     {U'4', 1303},     {U'5', 1303},      {U'6', 1303},     {U'7', 1303},
    {U'8', 1303},     {U'9', 1303},     {U':', 690},       {U'=', 1716},     {U'E', 1294},
    {U'N', 1532},     {U'a', 1255},     {U'b', 1300},      {U'c', 1126},     {U'd', 1300},
    {U'e', 1260},     {U'f', 721},      {U'g', 1300},      {U'h', 1298},     {U'i', 569},
    {U'j', 569},      {U'k', 1186},     {U'l', 569},       {U'm', 1995},     {U'n', 1298},
    {U'o', 1253},     {U'p', 1300},     {U'q', 1300},      {U'r', 842},      {U's', 1067},
    {U't', 803},      {U'u', 1298},     {U'v', 1212},      {U'w', 1675},     {U'x', 1212},
    {U'y', 1212},     {U'z', 1075},     {U'\u00B2', 821},  {U'\u00B3', 821}, {U'\u00B9', 821},
    {U'\u2070', 821}, {U'\u2074', 821}, {U'\u2075', 821},  {U'\u2076', 821}, {U'\u2077', 821},
    {U'\u2078', 821}, {U'\u2079', 821}, {U'\u207B', 1081},
};
// Kept by hand equal to the largest width in the table; a wider entry needs this raised too, or
// unknown characters would count narrower than a known one.
constexpr int kWidest = 1995;  // "m"

int AdvanceOf(char32_t code) {
  for (const Advance& a : kAdvances)
    if (a.Code == code) return a.Width;
  return kWidest;
}

}  // namespace

// Units are summed as integers and scaled once at the end: "10" at size 16 is 2606 units, and 2606
// * 16 / 2048 is about 20.36.
double TextWidth(const std::string& text, double size) {
  int64_t units = 0;
  for (size_t i = 0; i < text.size();) {
    // 1. One UTF-8 sequence: its lead byte tells its length.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // For "²", bytes C2 B2, the length is 2, the mask 0x1F leaves 2, and the second byte adds its
    // low six bits: 2 * 64 + 0x32 = 0xB2.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // 2. Its advance.
    units += AdvanceOf(code);
    // A sequence cut off by the end of the text moves `i` past the end, which the loop's `<` test
    // allows for.
    i += length;
  }
  return static_cast<double>(units) * size / 2048;
}

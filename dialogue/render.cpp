// SPDX-License-Identifier: MIT
#include "dialogue/render.h"

#include "extended/power_of_ten.h"

namespace {

// DecimalDigits: s[0] is the carry digit ("0" or "1"), s[1..18] come from the
// value, and every later position that is asked for is "0". Positions run up
// to n + 1 for n = E + 1 + decimals <= 35 + 1 + 216.
struct DecimalDigits {
  static constexpr int Positions = 256;
  char s[Positions];
};

constexpr uint64_t TenTo18 = 1000000000000000000u;

// 1 <= a < 16 (or a < 10 when no scaling took place): t = a * 10^17 rounded,
// then rounded to the nearest whole number, ties to even; t < 1.6e18 < 2^63.
DecimalDigits BuildDigits(ExtendedReal a) {
  DecimalDigits d;
  uint64_t t = RoundToWhole(a * SmallPowerOfTen(17));
  d.s[0] = '0';
  if (t >= TenTo18) {
    d.s[0] = '1';
    t -= TenTo18;
  }
  for (int i = 18; i >= 1; --i, t /= 10) d.s[i] = static_cast<char>('0' + t % 10);
  for (int i = 19; i < DecimalDigits::Positions; ++i) d.s[i] = '0';
  return d;
}

// Rounds half away from zero at position n: s[n+1] alone decides. From n = 18
// on, s[n+1] is a "0" that was never computed, so nothing changes.
void RoundAt(DecimalDigits& d, int n) {
  if (n >= 18 || d.s[n + 1] < '5') return;
  for (int i = n; i >= 0; --i) {
    if (d.s[i] != '9') {
      ++d.s[i];
      return;
    }
    d.s[i] = '0';
  }
}

// The magnitude split as a * 10^E, with E estimated from the binary exponent
// e: q = floor(e * log10(2)) with log10(2) ~ 0x4D10 / 2^16, repeated until q is
// 0, which leaves e <= 3, so 1 <= a < 16.
struct Scaled {
  ExtendedReal a;
  int E;
};
Scaled ScaleDown(ExtendedReal magnitude) {
  Scaled r{magnitude, 0};
  if (r.a < ExtendedReal::FromInteger(10)) return r;
  for (;;) {
    const int e = r.a.UnbiasedExponent();
    const int q = (e * 0x4D10) >> 16;  // e <= 16383, so the product fits in 30 bits
    if (q == 0) return r;
    r.E += q;
    r.a = ScaleByPowerOfTen(r.a, -q);
  }
}

class FieldWriter {
 public:
  void Put(char c) { field_.Text[field_.Length++] = c; }
  void Put(const char* text) {
    while (*text) Put(*text++);
  }
  void PutDigits(const DecimalDigits& d, int from, int count) {
    for (int i = 0; i < count; ++i) Put(d.s[from + i]);
  }
  // Pads on the left with spaces to `width` characters.
  Field PadTo(int width) {
    const size_t w = static_cast<size_t>(width);
    if (field_.Length >= w) return field_;
    Field padded;
    const size_t pad = w - field_.Length;
    for (size_t i = 0; i < pad; ++i) padded.Text[i] = ' ';
    for (size_t i = 0; i < field_.Length; ++i) padded.Text[pad + i] = field_.Text[i];
    padded.Length = w;
    return padded;
  }

 private:
  Field field_{{}, 0};
};

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

Field RenderNonFinite(ExtendedReal value, int width) {
  FieldWriter out;
  out.Put(value.IsNaN() ? "Nan" : value.SignBit() ? "-Inf" : "+Inf");
  return out.PadTo(width);
}

Field Scientific(bool negative, const Scaled& scaled, int width) {
  // 1. Significant digits.
  const int g = Clamp(width - 8, 2, 18);
  // 2. Digits, rounded at position g.
  DecimalDigits d = BuildDigits(scaled.a);
  RoundAt(d, g);
  // 3. The first digit is the carry digit when it is "1". The digits shown
  // after it are s1..s(g-1) then, so the last one shown is not the rounded one.
  const bool carry = d.s[0] == '1';
  const int X = scaled.E + (carry ? 1 : 0);
  const int first = carry ? 0 : 1;
  // 4. Text.
  FieldWriter out;
  for (int i = 0; i < width - g - 8; ++i) out.Put(' ');
  out.Put(negative ? '-' : ' ');
  out.Put(d.s[first]);
  out.Put('.');
  out.PutDigits(d, first + 1, g - 1);
  out.Put('E');
  out.Put(X < 0 ? '-' : '+');
  const int magnitude = X < 0 ? -X : X;  // below 4933: four digits always suffice
  for (int div = 1000; div >= 1; div /= 10) out.Put(static_cast<char>('0' + magnitude / div % 10));
  return out.PadTo(0);
}

}  // namespace

Field RenderInteger(int32_t value, int width) {
  const int64_t v = value;
  uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  FieldWriter out;
  if (value < 0) out.Put('-');
  while (count > 0) out.Put(digits[--count]);
  return out.PadTo(Clamp(width, 0, MaxFieldWidth));
}

Field RenderFixed(ExtendedReal value, int width, int decimals) {
  width = Clamp(width, 0, MaxFieldWidth);
  decimals = Clamp(decimals, 0, MaxFieldDecimals);
  // 1. Sign, and the non-finite forms.
  if (!value.IsFinite()) return RenderNonFinite(value, width);
  const bool negative = value.SignBit();
  // 2. Magnitude and decimal exponent.
  const Scaled scaled = ScaleDown(Magnitude(value));
  // 3. From 10^36 on, the exponent form.
  if (scaled.E > 35) return Scientific(negative, scaled, width);
  // 4.-6. Digits, rounded at n = E + 1 + decimals.
  const int n = scaled.E + 1 + decimals;
  DecimalDigits d = BuildDigits(scaled.a);
  RoundAt(d, n);
  // 7. Integer part: E + 1 digits from s1, or E + 2 from s0 after a carry.
  FieldWriter out;
  if (negative) out.Put('-');
  const bool carry = d.s[0] == '1';
  const int first = carry ? 0 : 1;
  const int integerDigits = scaled.E + (carry ? 2 : 1);
  out.PutDigits(d, first, integerDigits);
  if (decimals != 0) {
    out.Put('.');
    out.PutDigits(d, first + integerDigits, decimals);
  }
  // 8. Pad; a longer text is kept whole.
  return out.PadTo(width);
}

Field RenderScientific(ExtendedReal value, int width) {
  width = Clamp(width, 0, MaxFieldWidth);
  if (!value.IsFinite()) return RenderNonFinite(value, width);
  return Scientific(value.SignBit(), ScaleDown(Magnitude(value)), width);
}

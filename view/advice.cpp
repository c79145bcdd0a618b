// SPDX-License-Identifier: MIT
#include "view/advice.h"

#include <cmath>
#include <cstring>

#include "dialogue/number_tokens.h"
#include "view/rational.h"
#include "view/statistics.h"
#include "view/thresholds.h"

namespace {

// Powers of ten tried for the abscissas and for the ordinates, and the full
// checks (a reading, mnk's fit and the exact one) a search may spend.
constexpr int MaxXPower = 30, MaxYPower = 20, MaxChecks = 8;
// A field with 8 decimals shows 6 significant digits from 10^-3 up; from
// 2^120 (about 10^36) on mnk switches to the exponent form of 7 digits.
constexpr int LowestMagnitude = -3, HighestMagnitude = 30;

bool ReadsBack(const std::string& text, double v) {
  ExtendedReal read;
  try {
    if (!ParseRealNumber(reinterpret_cast<const uint8_t*>(text.data()), text.size(), read))
      return false;
    const double d = RoundToDouble(read);
    return std::memcmp(&d, &v, sizeof d) == 0;
  } catch (const ProgramFailure&) {
    return false;  // beyond the double range
  }
}

// 0, -1, 1, -2, 2, ...: the smallest change first.
int Nth(int n) {
  return n % 2 == 1 ? -(n + 1) / 2 : n / 2;
}

// The decimal magnitude floor(log10 |a_k|) of each exact coefficient; none
// for an exact 0, which any scaling leaves 0.
std::vector<std::optional<int>> Magnitudes(const Rationals& exact) {
  std::vector<std::optional<int>> m;
  for (const mpq_class& a : exact) {
    const double d = std::fabs(NearestDouble(a));
    if (d == 0 || !std::isfinite(d))
      m.push_back(std::nullopt);
    else
      m.push_back(static_cast<int>(std::floor(std::log10(d))));
  }
  return m;
}

// Every scaled coefficient a_k 10^(yPower - k xPower) lands where its field
// can show 6 digits, as far as the magnitudes tell; the full check decides.
bool Promising(const std::vector<std::optional<int>>& magnitudes, int xPower, int yPower) {
  for (size_t k = 0; k < magnitudes.size(); ++k) {
    if (!magnitudes[k]) continue;
    const long m = *magnitudes[k] + yPower - static_cast<long>(k) * xPower;
    if (m < LowestMagnitude || m > HighestMagnitude) return false;
  }
  return true;
}

std::optional<std::vector<std::string>> Moved(const std::vector<std::string>& tokens, int places) {
  std::vector<std::string> out;
  for (const std::string& t : tokens) {
    out.push_back(places == 0 ? t : MovedPoint(t, places));
    if (out.back().empty()) return std::nullopt;
  }
  return out;
}

// The proposal's fit as mnk makes it of the text, when mnk completes it and
// the exact fit exists.
std::optional<FitPair> Judged(const TextFit& t) {
  if (t.Reading.Failure || !t.Fit || t.Fit->Mnk.Failure || !t.Fit->Exact) return std::nullopt;
  return t.Fit;
}

}  // namespace

std::string MovedPoint(const std::string& token, int places) {
  // 1. Sign, the digits around the point, and the exponent part.
  const DecimalParts parts = SplitDecimal(token);
  const std::string sign = parts.Sign == '\0' ? "" : std::string(1, parts.Sign);
  const std::string& digits = parts.Digits;
  const long before = parts.Before;  // digits before the point
  const std::string& exponent = parts.Exponent;
  if (digits.empty()) return token;  // ".", "e5": the value is 0 at any scale
  // 2. The point `places` further right, with zeros where no digit stands.
  const long moved = before + places;
  std::string text;
  if (moved <= 0) {
    text = "0." + std::string(static_cast<size_t>(-moved), '0') + digits;
  } else if (moved >= static_cast<long>(digits.size())) {
    text = digits + std::string(static_cast<size_t>(moved) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(moved)) + "." +
           digits.substr(static_cast<size_t>(moved));
  }
  // 3. No leading zeros before the first digit of the whole part.
  const size_t first = text.find_first_not_of('0');
  if (first == std::string::npos)
    text = "0";
  else if (first > 0)
    text.erase(0, text[first] == '.' ? first - 1 : first);
  text = sign + text + exponent;
  return text.size() <= RealTokenLimit ? text : "";
}

std::string ReadBackText(double v) {
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  for (int digits = 1; digits <= 30; ++digits) {
    const std::string text = SignificantText(ToRational(v), digits);
    if (ReadsBack(text, v)) return text;
  }
  return "";
}

std::string DialogueText(const std::vector<std::string>& x, const std::vector<std::string>& y,
                         int degree) {
  std::string text = std::to_string(x.size()) + "\n";
  for (size_t p = 0; p < x.size(); ++p) text += x[p] + " " + y[p] + "\n";
  return text + std::to_string(degree) + "\n\n";
}

std::optional<CentredRetry> TryCentred(const AdviceInput& in) {
  if (in.X.empty()) return std::nullopt;
  // 1. The mean, and each x - mean written so that mnk reads it back exactly.
  mpq_class sum = 0;
  for (double v : in.X) sum += ToRational(v);
  CentredRetry retry;
  retry.Mean = NearestDouble(sum / mpq_class(static_cast<long>(in.X.size())));
  if (retry.Mean == 0) return std::nullopt;  // already centred
  std::vector<std::string> tokens;
  for (double v : in.X) {
    tokens.push_back(ReadBackText(NearestDouble(ToRational(v) - ToRational(retry.Mean))));
    if (tokens.back().empty()) return std::nullopt;
  }
  // 2. What mnk makes of that text.
  retry.Input = DialogueText(tokens, in.YTokens, in.Degree);
  const std::optional<FitPair> c = Judged(FitText(retry.Input));
  if (!c) return std::nullopt;
  retry.WeakestDigits = c->Weakest;
  retry.FieldsCorrect = c->FieldsCorrect;
  retry.Coefficients = c->Rows;
  return retry;
}

std::optional<RescaledRetry> TryRescaled(const AdviceInput& in) {
  const std::vector<std::optional<int>> magnitudes = Magnitudes(in.Exact);
  int checks = 0;
  // The ordinates stay as they are unless that cannot help: y powers outside.
  for (int ny = 0; ny <= 2 * MaxYPower; ++ny) {
    const int yPower = Nth(ny);
    const auto yTokens = Moved(in.YTokens, yPower);
    if (!yTokens) continue;
    for (int nx = 0; nx <= 2 * MaxXPower; ++nx) {
      const int xPower = Nth(nx);
      if ((xPower == 0 && yPower == 0) || !Promising(magnitudes, xPower, yPower)) continue;
      const auto xTokens = Moved(in.XTokens, xPower);
      if (!xTokens) continue;
      RescaledRetry r;
      r.Input = DialogueText(*xTokens, *yTokens, in.Degree);
      const std::optional<FitPair> c = Judged(FitText(r.Input));
      if (c && !Weak(*c) && c->WeakestPrinted >= TrustedDigits) {
        r.XPower = xPower;
        r.YPower = yPower;
        r.XScale = NearestDouble(PowerOfTen(xPower));
        r.YScale = NearestDouble(PowerOfTen(yPower));
        r.WeakestDigits = c->Weakest;
        r.WeakestPrintedDigits = c->WeakestPrinted;
        r.Coefficients = c->Rows;
        return r;
      }
      if (++checks == MaxChecks) return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<LowerDegree> TryLowerDegree(const AdviceInput& in) {
  const long df = static_cast<long>(in.X.size()) - (in.Degree + 1);
  for (int degree = in.Degree - 1; degree >= 0; --degree) {
    LowerDegree lower;
    lower.Degree = degree;
    lower.Input = DialogueText(in.XTokens, in.YTokens, degree);
    const std::optional<FitPair> c = Judged(FitText(lower.Input));
    if (!c || Weak(*c)) continue;
    // The terms dropped must be jointly not significant.
    const mpq_class low = Residuals(*c->Exact, in.Scaled).SumOfSquares;
    const std::optional<double> p = PartialFP(low, in.SumOfSquares, in.Degree - degree, df);
    if (!p || *p < SignificanceLevel) continue;
    lower.P = *p;
    lower.Coefficients = c->Rows;
    return lower;
  }
  return std::nullopt;
}

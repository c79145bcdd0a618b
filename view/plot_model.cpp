// SPDX-License-Identifier: MIT
#include "view/plot_model.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<double> MnkCoefficients(const Summary& s) {
  std::vector<double> c;
  for (const CoefficientRow& row : s.Coefficients) c.push_back(row.Mnk);
  return c;
}

std::vector<double> Sampled(const std::vector<double>& coefficients,
                            const std::vector<double>& xs) {
  std::vector<double> ys;
  if (coefficients.empty()) return ys;
  for (double x : xs) ys.push_back(EvaluatePolynomial(coefficients, x));
  return ys;
}

}  // namespace

double EvaluatePolynomial(const std::vector<double>& coefficients, double x) {
  double y = 0;
  for (size_t k = coefficients.size(); k-- > 0;) y = y * x + coefficients[k];
  return y;
}

CurvePoints SampleCurves(const PlotModel& m, const std::vector<double>& xs) {
  return {Sampled(m.Mnk, xs), Sampled(m.Exact, xs)};
}

PlotModel MakePlotModel(const Summary& s) {
  PlotModel m;
  // 1. The points with both coordinates finite, and their residuals.
  const size_t stored = std::min({size_t(std::max(s.PointCount, 0)), s.X.size(), s.Y.size()});
  Include(m.ResidualRange, 0);
  for (size_t i = 0; i < stored; ++i) {
    if (!std::isfinite(s.X[i]) || !std::isfinite(s.Y[i])) {
      ++m.NotFinite;
      continue;
    }
    m.X.push_back(s.X[i]);
    m.Y.push_back(s.Y[i]);
    if (i < s.MnkResiduals.size() && std::isfinite(s.MnkResiduals[i])) {
      m.ResidualX.push_back(s.X[i]);
      m.Residual.push_back(s.MnkResiduals[i]);
      Include(m.ResidualRange, s.MnkResiduals[i]);
    }
  }
  if (m.X.empty()) return m;
  // 2. The curves over the points' x range; over the axis that nice ticks
  //    give a single x when every x is the same.
  m.Mnk = MnkCoefficients(s);
  m.Exact = s.ExactCoefficients;
  m.XRange = FiniteRange(m.X);
  m.CurveLow = m.XRange.Low, m.CurveHigh = m.XRange.High;
  if (m.CurveLow == m.CurveHigh) {
    const AxisTicks around = NiceTicks(m.CurveLow, m.CurveHigh);
    m.CurveLow = around.Low, m.CurveHigh = around.High;
  }
  for (int i = 0; i < CurveSamples; ++i) {
    const double t = double(i) / (CurveSamples - 1);
    m.SampleX.push_back(m.CurveLow * (1 - t) + m.CurveHigh * t);  // a weighted mean: no overflow
  }
  m.Samples = SampleCurves(m, m.SampleX);
  // 3. The y range: the points, and the curves near them.
  std::vector<double> curves = m.Samples.Mnk;
  curves.insert(curves.end(), m.Samples.Exact.begin(), m.Samples.Exact.end());
  m.YRange = CurveRange(FiniteRange(m.Y), curves);
  return m;
}

// SPDX-License-Identifier: MIT
// The data both pictures of a fit draw (the terminal plot and the SVG),
// computed once from the summary: the finite points, the two polynomials,
// the x range the curves run over and the curves sampled there, the y range
// that takes in the points and the curves near them, and mnk's residuals.
// The pictures choose only their ticks and their resolution.
#pragma once

#include <vector>

#include "view/summary.h"
#include "view/ticks.h"

// Samples of each curve, over CurveLow..CurveHigh, both ends included.
inline constexpr int CurveSamples = 400;

// The two curves at a list of abscissas; each empty when there is no such polynomial.
struct CurvePoints {
  std::vector<double> Mnk, Exact;
};

struct PlotModel {
  std::vector<double> X, Y;            // the stored points with both coordinates finite, in order
  int NotFinite = 0;                   // the stored points left out
  std::vector<double> Mnk, Exact;      // coefficients in power order; empty when there is none
  ValueRange XRange;                   // of the drawn points
  double CurveLow = 0, CurveHigh = 0;  // the points' x range, or one around their single x
  std::vector<double> SampleX;         // CurveSamples abscissas
  CurvePoints Samples;                 // the curves there
  ValueRange YRange;  // the points, and the curves as far as CurveRange lets them reach
  std::vector<double> ResidualX, Residual;  // mnk's finite residuals at the drawn points
  ValueRange ResidualRange;                 // the residuals and zero
};

PlotModel MakePlotModel(const Summary& s);

// The curves at other abscissas, for a picture that draws them at its own
// resolution (the terminal plot, at each column of dots).
CurvePoints SampleCurves(const PlotModel& m, const std::vector<double>& xs);

// Whether a picture draws the exact curve: only where it would not look the
// same as mnk's at the picture's own resolution. `mnk` and `exact` are what
// the picture makes of each curve's samples (its dots, its path data; no
// samples, nothing drawn).
template <typename Drawn>
bool ExactCurveShows(const CurvePoints& curves, const Drawn& mnk, const Drawn& exact) {
  return !curves.Exact.empty() && !(mnk == exact);
}

// Horner's rule in double: drawing needs no more.
double EvaluatePolynomial(const std::vector<double>& coefficients, double x);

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

struct PlotModel {
  std::vector<double> X, Y;            // the stored points with both coordinates finite, in order
  int NotFinite = 0;                   // the stored points left out
  std::vector<double> Mnk, Exact;      // coefficients in power order; empty when there is none
  ValueRange XRange;                   // of the drawn points
  double CurveLow = 0, CurveHigh = 0;  // the points' x range, or one around their single x
  std::vector<double> SampleX;         // CurveSamples abscissas
  std::vector<double> MnkSamples, ExactSamples;  // the curves there (empty when there is none)
  ValueRange YRange;  // the points, and the curves as far as CurveRange lets them reach
  std::vector<double> ResidualX, Residual;  // mnk's finite residuals at the drawn points
  ValueRange ResidualRange;                 // the residuals and zero
};

PlotModel MakePlotModel(const Summary& s);

// Horner's rule in double: drawing needs no more.
double EvaluatePolynomial(const std::vector<double>& coefficients, double x);

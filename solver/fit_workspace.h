// SPDX-License-Identifier: MIT
// The one record of program state: the counts, the points and the normal system.
#pragma once

#include <cstdint>

#include "solver/limits.h"

// Arrays are indexed from 1, as the algorithms count rows, columns and points;
// slot 0 of each is never used.
struct FitWorkspace {
  int32_t PointCount;                         // the number of points as entered
  int32_t Degree;                             // the degree as entered; Degree + 1 terms
  double Rhs[MaxTerms + 1];                   // right-hand side, then the coefficients
  double Normal[MaxTerms + 1][MaxTerms + 1];  // normal-equation matrix, first index the row
  double PointX[MaxPoints + 1];               // abscissas
  double PointY[MaxPoints + 1];               // ordinates
};

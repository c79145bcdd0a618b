// SPDX-License-Identifier: MIT
// Summaries made by hand for the pictures' tests: the typical run, a cubic
// whose exact fit differs, failures, values beyond the drawing, single and
// equal coordinates, and data of long tick labels.
#pragma once

#include <limits>
#include <string>

#include "view/summary.h"

inline const double kInf = std::numeric_limits<double>::infinity();
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline CoefficientRow Coefficient(int power, double value, const std::string& field) {
  CoefficientRow row;
  row.Power = power;
  row.Mnk = value;
  row.Field = field;
  return row;
}

// The typical run: y = 1 + 2x through (0, 1), (1, 3), (2, 5), exactly.
inline Summary Typical() {
  Summary s;
  s.PointCount = 3;
  s.Degree = 1;
  s.X = {0, 1, 2};
  s.Y = {1, 3, 5};
  s.Solved = true;
  s.Coefficients = {Coefficient(0, 1, "     1.00000000"), Coefficient(1, 2, "     2.00000000")};
  s.ExactCoefficients = {1, 2};
  s.MnkResiduals = {0, 0, 0};
  return s;
}

// A cubic through six points whose exact fit differs visibly from mnk's.
inline Summary Cubic() {
  Summary s;
  s.PointCount = 6;
  s.Degree = 3;
  s.X = {0, 1, 2, 3, 4, 5};
  s.Y = {1, 2.5, 2, 4, 3, 6};
  s.Coefficients = {Coefficient(0, 1.2, "     1.20000000"), Coefficient(1, 0.3, "     0.30000000"),
                    Coefficient(2, -0.1, "    -0.10000000"),
                    Coefficient(3, 0.03, "     0.03000000")};
  s.ExactCoefficients = {1.25, 0.2, 0.12, 0.008};
  s.MnkResiduals = {-0.2, 1.1, 0.3, 2, 0.2, 2};
  return s;
}

inline Summary Failed() {
  Summary s;
  s.PointCount = 2;
  s.Degree = 1;
  s.X = {1, 1};
  s.Y = {2, 3};
  s.Singular = true;
  FailureFacts f;
  f.Class = "EZeroDivide";
  f.Message = "Division by zero & <more>";
  s.Failure = f;
  return s;
}

inline Summary Huge() {
  Summary s = Typical();
  s.Coefficients = {Coefficient(0, 0, "     0.00000000"), Coefficient(1, 1e300, " 1.000000E+0300"),
                    Coefficient(2, -1e300, "-1.000000E+0300")};
  s.ExactCoefficients = {1, 2};
  return s;
}

inline Summary NotANumber() {
  Summary s = Typical();
  s.Coefficients = {Coefficient(0, kNaN, "            Nan"), Coefficient(1, 2, "     2.00000000")};
  s.ExactCoefficients = {kNaN};
  s.MnkResiduals = {kNaN, kNaN, kNaN};
  return s;
}

inline Summary WithInfinitePoint() {
  Summary s = Typical();
  s.PointCount = 4;
  s.X = {0, 1, 2, kInf};
  s.Y = {1, 3, 5, 7};
  s.MnkResiduals = {0, 0, 0, -kInf};
  return s;
}

inline Summary SinglePoint() {
  Summary s;
  s.PointCount = 1;
  s.X = {2};
  s.Y = {3};
  s.Coefficients = {Coefficient(0, 3, "     3.00000000")};
  s.ExactCoefficients = {3};
  s.MnkResiduals = {0};
  return s;
}

inline Summary EqualAbscissas() {
  Summary s = Failed();
  s.Failure.reset();
  s.Degree = 0;
  s.Coefficients = {Coefficient(0, 2.5, "     2.50000000")};
  s.ExactCoefficients = {2.5};
  s.MnkResiduals = {-0.5, 0.5};
  return s;
}

inline Summary EqualOrdinates() {
  Summary s = Typical();
  s.Y = {4, 4, 4};
  s.Coefficients = {Coefficient(0, 4, "     4.00000000"), Coefficient(1, 0, "     0.00000000")};
  s.ExactCoefficients = {4, 0};
  return s;
}

// A line through data between 0 and 1000 whose ends pass 0 and 1000 by a
// hair: -5.24 at x = 0, 1011.9 at x = 5.
inline Summary LineToAThousand() {
  Summary s;
  s.PointCount = 6;
  s.Degree = 1;
  s.X = {0, 1, 2, 3, 4, 5};
  s.Y = {0, 180, 420, 590, 830, 1000};
  s.Coefficients = {Coefficient(0, -5.23809524, "    -5.23809524"),
                    Coefficient(1, 203.42857143, "   203.42857143")};
  s.ExactCoefficients = {-5.23809524, 203.42857143};
  s.MnkResiduals = {5.24, -18.19, 18.38, -15.05, 21.52, -11.9};
  return s;
}

// A quintic through 21 points of +-200000: y tick labels of 7 characters
// in both panels, and a polynomial too long for one line of the legend.
inline Summary QuinticOfLongLabels() {
  Summary s;
  s.PointCount = 21;
  s.Degree = 5;
  for (int x = 0; x <= 20; ++x) {
    s.X.push_back(x);
    s.Y.push_back(x % 2 == 0 ? 200000 : -200000);
    s.MnkResiduals.push_back(x % 2 == 0 ? 238509.3 : -238509.3);
  }
  s.Coefficients = {Coefficient(0, 104596.27329164, "104596.27329164"),
                    Coefficient(1, -81841.43222446, "-81841.43222446"),
                    Coefficient(2, 17014.40301499, " 17014.40301499"),
                    Coefficient(3, -1292.23314037, " -1292.23314037"),
                    Coefficient(4, 32.30582851, "    32.30582851"),
                    Coefficient(5, 0, "     0.00000000")};
  s.ExactCoefficients = {104596.27329192547,  -81841.432225063939, 17014.403015210661,
                         -1292.2331403957464, 32.30582850989366,   0};
  return s;
}

// Ordinates near 1e300 that differ in the sixth digit: y tick labels of 12
// characters, more than the panels' usual left edge leaves room for.
inline Summary TwelveCharacterLabels() {
  Summary s;
  s.PointCount = 4;
  s.Degree = 1;
  s.X = {1, 2, 3, 4};
  s.Y = {1.00001e300, 1.00002e300, 1.00003e300, 1.000035e300};
  s.Coefficients = {Coefficient(0, 1.0000025e300, " 1.000002E+0300"),
                    Coefficient(1, 8.5e294, " 8.500000E+0294")};
  s.ExactCoefficients = {1.0000025e300, 8.5e294};
  s.MnkResiduals = {-1e294, 5e293, 2e294, -1.5e294};
  return s;
}

// A summary to draw, named for what it is an edge of.
struct ShapeCase {
  const char* edge;
  Summary summary;
};

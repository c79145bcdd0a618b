// SPDX-License-Identifier: MIT
// Dialogue inputs the view's tests share: fits of exactly 6 and 5 digits,
// the large-abscissa cubic, weak fits that centring or a lower degree
// mends, an exact quintic and a calibration whose fields lose digits.
#pragma once

#include <cstdio>
#include <string>

// x = 100 .. 110, y a cubic of magnitude 1e-6 or 1e-4, degree 3: mnk's
// weakest coefficient, a 3, keeps exactly 6 digits in the one and 5 in the
// other, every field right in both.
inline const char SixDigits[] =
    "11\n100 1e-06\n101 1.72e-06\n102 2.84e-06\n103 4.31e-06\n104 6.23e-06\n105 8.5e-06\n"
    "106 1.122e-05\n107 1.434e-05\n108 1.781e-05\n109 2.173e-05\n110 2.6e-05\n3\n\n";
inline const char FiveDigits[] =
    "11\n100 0.0001\n101 0.000172\n102 0.000284\n103 0.000431\n104 0.000623\n105 0.00085\n"
    "106 0.001122\n107 0.001434\n108 0.001781\n109 0.002173\n110 0.0026\n3\n\n";
// The same large-abscissa cubic as examples/large-abscissas.in.
inline const char LargeAbscissas[] =
    "11\n2000 0.9\n2001 4.6\n2002 8.9\n2003 14.6\n2004 20.9\n2005 28.6\n2006 36.9\n"
    "2007 46.6\n2008 56.9\n2009 68.6\n2010 80.9\n3\n\n";
// A quadratic of magnitude 1e9 at x = -5 .. 5 (mean 0): mnk's doubles have
// 15 digits, but the first two fields are wrong.
inline const char MeanZero[] =
    "11\n-5 17000000000.37\n-4 11000000000.74\n-3 6400000000.0\n-2 3200000000.37\n"
    "-1 1400000000.74\n0 1000000000.0\n1 2000000000.37\n2 4400000000.74\n3 8200000000.0\n"
    "4 13400000000.37\n5 20000000000.74\n2\n\n";
inline const char MeanOne[] =
    "11\n-4 17000000000.37\n-3 11000000000.74\n-2 6400000000.0\n-1 3200000000.37\n"
    "0 1400000000.74\n1 1000000000.0\n2 2000000000.37\n3 4400000000.74\n4 8200000000.0\n"
    "5 13400000000.37\n6 20000000000.74\n2\n\n";
// A line with noise at x = 2000 .. 2010, fitted with degree 2: the square
// term is noise, and mnk's fit of it is weak.
inline const char NoisySquare[] =
    "11\n2000 1.1\n2001 2.9\n2002 5.05\n2003 6.95\n2004 9.0\n2005 11.1\n2006 12.9\n"
    "2007 15.05\n2008 16.95\n2009 19.02\n2010 20.98\n2\n\n";
// A constant with noise at x = 10^8 .. 10^8 + 7, fitted with degree 1.
inline const char NoisyConstant[] =
    "8\n100000000 5.1\n100000001 4.9\n100000002 5.05\n100000003 4.95\n100000004 5.0\n"
    "100000005 5.02\n100000006 4.98\n100000007 5.0\n1\n\n";

// y = 1 + x + x² + x³ + x⁴ + x⁵ at x = 0 .. 20, degree 5: residual sum of squares 0.
inline std::string ExactQuintic() {
  std::string text = "21\n";
  for (long x = 0; x <= 20; ++x)
    text += std::to_string(x) + " " +
            std::to_string(1 + x + x * x + x * x * x + x * x * x * x + x * x * x * x * x) + "\n";
  return text + "5\n\n";
}

// A deflection against a load, degree 2, 40 points: the loads 150000 ..
// 3000000 twice, the deflections a quadratic with a small deterministic
// scatter, to 5 decimals, as a calibration data set has them.
inline std::string Deflection() {
  std::string text = "40\n";
  for (int i = 1; i <= 40; ++i) {
    const double x = 150000.0 * ((i - 1) % 20 + 1);
    const double e = ((i * 37) % 11 - 5) * 4e-5;
    const double y =
        6.73565789473684E-04 + 7.32059160401003E-07 * x + -3.16081871345029E-15 * x * x + e;
    char line[64];
    std::snprintf(line, sizeof line, "%.0f %.5f\n", x, y);
    text += line;
  }
  return text + "2\n\n";
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

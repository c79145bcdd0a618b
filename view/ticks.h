// SPDX-License-Identifier: MIT
// Axis ticks at round numbers: a step of 1, 2 or 5 times a power of ten for
// about the wanted number of ticks, the axis ends at the outer ticks (or,
// snug, at the data ends that pass a tick by a hair), and the tick labels
// written from the decimal tick values themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The finite values of a list: their smallest and largest, when there is one.
struct ValueRange {
  bool Any = false;
  double Low = 0, High = 0;
};
ValueRange FiniteRange(const std::vector<double>& values);
// Adds a value to the range when it is finite.
void Include(ValueRange& range, double value);

// The points' range widened to take in the finite values of curves drawn
// with them, by at most the points' span (or magnitude, or 1) each way: a
// curve that runs far off is clipped rather than flattening the points.
ValueRange CurveRange(ValueRange points, const std::vector<double>& curve);

// Tick i stands at Multiples[i] x 10^Exponent, the nearest double of which is
// Values[i]; successive multiples differ by StepDigit (1, 2 or 5).
struct AxisTicks {
  double Low = 0, High = 1;  // the axis ends: the outer ticks, or the data ends past them
  int StepDigit = 1;
  int Exponent = 0;
  std::vector<int64_t> Multiples;
  std::vector<double> Values;
};

// Ticks covering low..high (finite, low <= high). Equal or nearly equal ends
// are first widened around their middle.
AxisTicks NiceTicks(double low, double high, int wanted = 5);

// How far, as a fraction of the span, the data may pass the tick inside an
// end before SnugTicks adds a tick beyond it.
inline constexpr double SnugSlack = 0.02;

// Ticks for the values of a picture's y axis: a nice step for about `wanted`
// ticks over the span low..high itself, and the axis ends at the outer ticks,
// except that an end passing the tick inside it by less than SnugSlack of the
// span ends the axis at the data end: a curve that passes a tick by a hair
// adds no empty band.
AxisTicks SnugTicks(double low, double high, int wanted = 5);

// One label per tick, all with the same number of decimals: fixed form, or
// exponent form ("2.5e7", "-1e-5") when the largest tick is 10^6 or more or
// below 10^-3. Zero is "0" in exponent form; a label is never "-0".
std::vector<std::string> TickLabels(const AxisTicks& ticks);

// The place of a value along the axis: 0 at Low, 1 at High.
double AxisFraction(const AxisTicks& ticks, double value);
// The value at a place along the axis.
double AxisValue(const AxisTicks& ticks, double fraction);

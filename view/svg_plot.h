// SPDX-License-Identifier: MIT
// The SVG picture of a fit: the points, mnk's polynomial and, where it shows,
// the exact least-squares polynomial, a residual panel below, labelled axes
// and a legend with mnk's polynomial as mnk prints its coefficients.
#pragma once

#include <string>

#include "view/summary.h"

// A standalone SVG 1.1 picture, the same bytes for the same summary.
std::string RenderSvg(const Summary& s);

// SPDX-License-Identifier: MIT
// The terminal picture of a fit: the points, mnk's polynomial and, where it
// shows, the exact least-squares polynomial, with labelled axes and a legend.
#pragma once

#include <string>

#include "view/summary.h"

struct PlotOptions {
  int Columns = 72;  // the width of every line, labels included (at least 30)
  int Rows = 20;     // text rows of the plot area (at least 3)
  bool Ascii = false;
  bool Colour = false;  // ANSI colours; the caller decides whether the terminal takes them
};

// Lines end in LF; the text is UTF-8 (plain ASCII with Ascii).
std::string RenderTerminalPlot(const Summary& s, const PlotOptions& o);

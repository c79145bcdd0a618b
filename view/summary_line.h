// SPDX-License-Identifier: MIT
// The one-line form of a summary, for many inputs at once (--summary): the
// file name, its points and degree, the correct digits of the weakest
// coefficient and of the weakest printed field, and the verdict in one
// word. It decides nothing: a figure the judgement does not know is "-".
#pragma once

#include <cstddef>
#include <string>

#include "view/assess.h"
#include "view/summary.h"

// The names of the columns, the file name's padded to `nameWidth`; LF-ended.
std::string SummaryHeader(size_t nameWidth);
// The line of one input, read from `file`; LF-ended. The columns stand two
// spaces apart, the name's padded to `nameWidth`.
std::string SummaryLine(const Summary& s, const Assessment& a, const std::string& file,
                        size_t nameWidth);
// The width the name column needs for `file`: its characters (UTF-8 code points).
size_t NameWidth(const std::string& file);

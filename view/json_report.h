// SPDX-License-Identifier: MIT
// The summary as one JSON object, for scripts: indented for one input, or
// on one line with the file it was read from, for many (JSON Lines).
#pragma once

#include <string>

#include "view/assess.h"
#include "view/summary.h"

std::string JsonReport(const Summary& s, const Assessment& a);
// One line: "file" (the path as given) first, then the keys of JsonReport.
std::string JsonLine(const Summary& s, const Assessment& a, const std::string& file);

// SPDX-License-Identifier: MIT
// The summary as a text report for a person: UTF-8, LF line ends.
#pragma once

#include <string>

#include "view/assess.h"
#include "view/summary.h"

std::string TextReport(const Summary& s, const Assessment& a);

// SPDX-License-Identifier: MIT
// The summary as one JSON object, for scripts.
#pragma once

#include <string>

#include "view/summary.h"

std::string JsonReport(const Summary& s);

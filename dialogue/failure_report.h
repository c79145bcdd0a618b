// SPDX-License-Identifier: MIT
// The text that reports a failure: class name, module, place and message.
#pragma once

#include <cstddef>

#include "extended/program_failure.h"

// Room for the longest report: the fixed words, a class name, a module name
// of at most 255 bytes (longer names are cut), eight digits and a message.
struct ReportText {
  static constexpr size_t Capacity = 512;
  char Text[Capacity];
  size_t Length;
  size_t MessageStart;  // where the second line, the message, starts
};

const char* FailureClassName(FailureKind kind);

// "Exception <class> in module <module> at <place>.\n<message>." with the place
// as eight upper-case hexadecimal digits; without the final line end.
ReportText FormatFailureReport(const ProgramFailure& failure, const char* module);

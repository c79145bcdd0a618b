// SPDX-License-Identifier: MIT
// mnk-view's standard input and output at the level of the system: every
// fault comes back as an error number of this platform's (errno values), so
// that the message can name it. One file per platform
// (standard_streams_posix.cpp, standard_streams_wasm.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Makes a reader that has gone and a file-size limit reached plain write
// errors instead of signals that end the process. Called once, at the start.
void SetAsideWriteSignals();

// Writes all `length` bytes to standard output, retrying partial and
// interrupted writes; returns 0, or the error number of the failure (ENOSPC
// for a write that takes nothing).
int WriteStandardOutput(const char* bytes, size_t length);

// Reads at most `capacity` bytes of the descriptor `fd` (0: standard input):
// the count (0 at end of input), or minus the error number.
long ReadDescriptor(int fd, uint8_t* into, size_t capacity);

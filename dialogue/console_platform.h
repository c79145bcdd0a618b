// SPDX-License-Identifier: MIT
// The platform under the console: standard input, output and error as the
// console's byte source and sinks, the start-up the process needs, and the
// file name of the running executable. Each platform has its own file
// (console_posix.cpp, console_windows.cpp, console_wasm.cpp) and the build
// compiles one; nothing else of the program knows which platform it runs on.
//
// The sources and sinks give the console the platform's error codes, turned
// into the I/O codes of the failure table where one has a meaning there
// (file not found 2, too many open files 4, access denied 5, disk full 101,
// also for a write that takes nothing). A read that fails at the very first
// read gives 104, there and ever after; a broken pipe on reading is end of
// input. An output that is not open is Unusable, which the console turns
// into 105.
#pragma once

#include "dialogue/console.h"

// Puts the process in place for the dialogue. `argv0` is kept as the
// fallback for ExecutableName.
void StartPlatform(const char* argv0);

ByteSource& StandardInput();
ByteSink& StandardOutput();
ByteSink& StandardError();

// The file name of the running executable, without its directory. Worked out
// when it is asked for, which only a failure report does, in the `size`
// bytes at `room` that the caller gives, so that no buffer for a whole path
// sits in the zeroed static storage: there its size moved the C library's
// data after it onto another page, a page fault at every start on Linux.
const char* ExecutableName(char* room, size_t size);

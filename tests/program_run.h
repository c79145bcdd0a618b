// SPDX-License-Identifier: MIT
// Runs the built mnk executable with given input bytes and collects what it
// writes and its exit status.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  std::string out, err;
  int status = -1;  // exit status, or 128 + signal number
};

enum class StdinMode { Bytes, Closed, Directory };
// LimitedFile: a regular file under a file-size limit of FileSizeLimit bytes;
// what reaches the file is returned as the output.
enum class StdoutMode { Pipe, Full, Closed, ReaderGone, LimitedFile };
inline constexpr long FileSizeLimit = 64;

ProgramRun RunProgram(const std::string& path, const std::string& input,
                      StdinMode in = StdinMode::Bytes, StdoutMode out = StdoutMode::Pipe,
                      const std::vector<std::string>& args = {});

// True when `actual` equals `expected`, where each "XXXXXXXX" in `expected`
// stands for any eight upper-case hexadecimal digits.
bool MatchesWithPlace(const std::string& actual, const std::string& expected);

std::string ReadFile(const std::string& path);

// Replaces the calling (child) process by `path` with `args`, through the
// emulator the build runs its programs with, if any; exits with 127 when
// that fails.
[[noreturn]] void ExecProgram(const std::string& path, const std::vector<std::string>& args = {});

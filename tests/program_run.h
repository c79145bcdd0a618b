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

// A failure of the harness itself (fork, exec, pipe, mkstemp, write, read,
// waitpid) is thrown as std::runtime_error naming the step and errno, so
// that it ends the test instead of passing for the program's output.
ProgramRun RunProgram(const std::string& path, const std::string& input,
                      StdinMode in = StdinMode::Bytes, StdoutMode out = StdoutMode::Pipe,
                      const std::vector<std::string>& args = {});

// True when `actual` equals `expected`, where each "XXXXXXXX" in `expected`
// stands for any eight upper-case hexadecimal digits.
bool MatchesWithPlace(const std::string& actual, const std::string& expected);

std::string ReadFile(const std::string& path);

// True when the programs are started through an emulator.
bool RunsUnderEmulator();

// Replaces the calling (child) process by `path` with `args`, through the
// emulator the build runs its programs with, if any. When that fails it
// writes the reason to standard error, and its errno to `reportFd` (a
// close-on-exec pipe the parent reads) when one is given, and exits with 127.
[[noreturn]] void ExecProgram(const std::string& path, const std::vector<std::string>& args = {},
                              int reportFd = -1);

// SPDX-License-Identifier: MIT
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(block, static_cast<size_t>(n));
  }
  return text;
}

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const std::string& input, StdinMode in,
                      StdoutMode out, const std::vector<std::string>& args) {
  // The input goes through a file, so any size is delivered without a writer.
  char inputPath[] = "/tmp/mnk-input-XXXXXX";
  const int inputFd = ::mkstemp(inputPath);
  if (inputFd < 0 ||
      ::write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    return {};
  ::lseek(inputFd, 0, SEEK_SET);
  ::unlink(inputPath);
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  if (out == StdoutMode::ReaderGone) ::close(outPipe[0]);
  char outputPath[] = "/tmp/mnk-output-XXXXXX";
  const int outputFd = out == StdoutMode::LimitedFile ? ::mkstemp(outputPath) : -1;
  if (out == StdoutMode::LimitedFile && outputFd < 0) return {};

  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (in == StdinMode::Closed) {
      ::close(0);
    } else if (in == StdinMode::Directory) {
      const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
      ::dup2(directory, 0);
      ::close(directory);
    } else {
      ::dup2(inputFd, 0);
    }
    if (out == StdoutMode::Full) {
      const int full = ::open("/dev/full", O_WRONLY);
      ::dup2(full, 1);
      ::close(full);
    } else if (out == StdoutMode::Closed) {
      ::close(1);
    } else if (out == StdoutMode::LimitedFile) {
      ::dup2(outputFd, 1);
      const rlimit limit{FileSizeLimit, FileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    } else {
      ::dup2(outPipe[1], 1);
    }
    ::dup2(errPipe[1], 2);
    for (int fd = 3; fd < 64; ++fd) ::close(fd);
    ExecProgram(path, args);
  }
  ::close(inputFd);
  ::close(outPipe[1]);
  if (outputFd >= 0) ::unlink(outputPath);
  ::close(errPipe[1]);
  ProgramRun run;
  if (out != StdoutMode::ReaderGone) {
    run.out = ReadAll(outPipe[0]);
    ::close(outPipe[0]);
  }
  run.err = ReadAll(errPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (outputFd >= 0) {
    ::lseek(outputFd, 0, SEEK_SET);
    run.out = ReadAll(outputFd);
    ::close(outputFd);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

bool MatchesWithPlace(const std::string& actual, const std::string& expected) {
  if (actual.size() != expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected.compare(i, 8, "XXXXXXXX") == 0) {
      for (size_t k = 0; k < 8; ++k)
        if (!IsUpperHex(actual[i + k])) return false;
      i += 7;
    } else if (actual[i] != expected[i]) {
      return false;
    }
  }
  return true;
}

void ExecProgram(const std::string& path, const std::vector<std::string>& args) {
  // The emulator's words (none in a native build), separated by spaces, then
  // the program and its arguments.
  static std::string words = MNK_EMULATOR;
  std::vector<char*> argv;
  for (size_t start = 0; start < words.size();) {
    const size_t space = words.find(' ', start);
    const size_t end = space == std::string::npos ? words.size() : space;
    if (end < words.size()) words[end] = '\0';
    if (end > start) argv.push_back(&words[start]);
    start = end + 1;
  }
  static std::vector<std::string> command;
  command.assign(1, path);
  command.insert(command.end(), args.begin(), args.end());
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

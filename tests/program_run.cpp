// SPDX-License-Identifier: MIT
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// A failure of the harness itself, never of the program it runs: thrown, it
// ends the test with a message that names the step and the error number.
[[noreturn]] void HarnessFails(const std::string& step, int error) {
  throw std::runtime_error("test harness: " + step + " failed: " + std::strerror(error) +
                           " (errno " + std::to_string(error) + ")");
}

// A descriptor closed when it goes out of scope, on every path.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

void MakePipe(Descriptor& read, Descriptor& write, const char* step, int flags = 0) {
  int ends[2];
  if (::pipe2(ends, flags) != 0) HarnessFails(step, errno);
  read.Reset(ends[0]);
  write.Reset(ends[1]);
}

// A temporary file, already unlinked, open for reading and writing.
void MakeTemporaryFile(Descriptor& file, const char* step) {
  char path[] = "/tmp/mnk-run-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) HarnessFails(step, errno);
  file.Reset(fd);
  ::unlink(path);
}

std::string ReadAll(int fd, const char* step) {
  std::string text;
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      HarnessFails(step, errno);
    }
    text.append(block, static_cast<size_t>(n));
  }
  return text;
}

void WriteAll(int fd, const std::string& bytes, const char* step) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      HarnessFails(step, errno);
    }
    done += static_cast<size_t>(n);
  }
}

// What a child tells its parent through the close-on-exec report pipe when
// it cannot become the program: the step that failed and its errno. An exec
// that succeeds closes the pipe with nothing written.
struct ChildReport {
  char step[48];
  int error;
};

[[noreturn]] void ChildFails(int reportFd, const char* step) {
  ChildReport report{};
  report.error = errno;
  std::strncpy(report.step, step, sizeof report.step - 1);
  const std::string message = std::string("test harness: ") + step +
                              " failed in the child: " + std::strerror(report.error) + "\n";
  (void)!::write(2, message.data(), message.size());
  if (reportFd >= 0) (void)!::write(reportFd, &report, sizeof report);
  ::_exit(127);
}

void Redirect(int from, int to, int reportFd, const char* step) {
  if (::dup2(from, to) < 0) ChildFails(reportFd, step);
}

void OpenOnto(const char* path, int flags, int to, int reportFd, const char* step) {
  const int fd = ::open(path, flags);
  if (fd < 0) ChildFails(reportFd, step);
  Redirect(fd, to, reportFd, step);
  if (fd != to) ::close(fd);
}

// The child's side: standard streams as the modes ask, then the program.
[[noreturn]] void BecomeProgram(const std::string& path, const std::vector<std::string>& args,
                                StdinMode in, StdoutMode out, int inputFd, int outPipe,
                                int outputFd, int errPipe, int reportFd) {
  ::signal(SIGPIPE, SIG_DFL);
  if (in == StdinMode::Closed) {
    ::close(0);
  } else if (in == StdinMode::Directory) {
    OpenOnto("/", O_RDONLY | O_DIRECTORY, 0, reportFd, "open / as standard input");
  } else {
    Redirect(inputFd, 0, reportFd, "dup2 of the input file");
  }
  if (out == StdoutMode::Full) {
    OpenOnto("/dev/full", O_WRONLY, 1, reportFd, "open /dev/full as standard output");
  } else if (out == StdoutMode::Closed) {
    ::close(1);
  } else if (out == StdoutMode::LimitedFile) {
    Redirect(outputFd, 1, reportFd, "dup2 of the output file");
    const rlimit limit{FileSizeLimit, FileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ChildFails(reportFd, "setrlimit");
  } else {
    Redirect(outPipe, 1, reportFd, "dup2 of the output pipe");
  }
  Redirect(errPipe, 2, reportFd, "dup2 of the error pipe");
  for (int fd = 3; fd < 64; ++fd)
    if (fd != reportFd) ::close(fd);
  ExecProgram(path, args, reportFd);
}

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const std::string& input, StdinMode in,
                      StdoutMode out, const std::vector<std::string>& args) {
  // 1. The input goes through a file, so any size is delivered without a
  // writer; the output through pipes, or a file under a size limit.
  Descriptor inputFile;
  MakeTemporaryFile(inputFile, "mkstemp for the input");
  WriteAll(inputFile.Get(), input, "write of the input file");
  if (::lseek(inputFile.Get(), 0, SEEK_SET) != 0) HarnessFails("lseek of the input file", errno);
  Descriptor outRead, outWrite, errRead, errWrite, reportRead, reportWrite, outputFile;
  MakePipe(outRead, outWrite, "pipe for standard output");
  MakePipe(errRead, errWrite, "pipe for standard error");
  MakePipe(reportRead, reportWrite, "pipe for the child's report", O_CLOEXEC);
  if (out == StdoutMode::ReaderGone) outRead.Close();
  if (out == StdoutMode::LimitedFile) MakeTemporaryFile(outputFile, "mkstemp for the output");

  // 2. The child becomes the program; nothing it inherits is closed here
  // before it has started.
  const pid_t child = ::fork();
  if (child < 0) HarnessFails("fork", errno);
  if (child == 0)
    BecomeProgram(path, args, in, out, inputFile.Get(), outWrite.Get(), outputFile.Get(),
                  errWrite.Get(), reportWrite.Get());
  inputFile.Close();
  outWrite.Close();
  errWrite.Close();
  reportWrite.Close();

  // 3. What it writes, until it closes its ends; then its report, empty when
  // the exec succeeded; then its status.
  ProgramRun run;
  if (outRead.Get() >= 0) run.out = ReadAll(outRead.Get(), "read of standard output");
  run.err = ReadAll(errRead.Get(), "read of standard error");
  const std::string report = ReadAll(reportRead.Get(), "read of the child's report");
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) HarnessFails("waitpid", waited < 0 ? errno : ECHILD);
  if (report.size() >= sizeof(ChildReport)) {
    ChildReport failure;
    std::memcpy(&failure, report.data(), sizeof failure);
    failure.step[sizeof failure.step - 1] = '\0';
    HarnessFails(std::string(failure.step) + " (in the child, before " + path + " ran)",
                 failure.error);
  }
  if (out == StdoutMode::LimitedFile) {
    if (::lseek(outputFile.Get(), 0, SEEK_SET) != 0)
      HarnessFails("lseek of the output file", errno);
    run.out = ReadAll(outputFile.Get(), "read of the output file");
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

void ExecProgram(const std::string& path, const std::vector<std::string>& args, int reportFd) {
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
  ChildFails(reportFd, "exec");
}

bool RunsUnderEmulator() {
  return MNK_EMULATOR[0] != '\0';
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("test harness: cannot open " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

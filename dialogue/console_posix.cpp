// SPDX-License-Identifier: MIT
// The console's platform on POSIX systems: file descriptors 0, 1 and 2.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogue/console_platform.h"
#include "dialogue/standard_input_rule.h"

namespace {

constexpr int32_t DiskFull = 101;

int32_t IoCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // file not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
      return 5;  // access denied
    case ENOSPC:
    case EDQUOT:
      return DiskFull;
    default:
      return error;
  }
}

// Reads a descriptor, retrying interrupted reads.
class FileSource final : public ByteSource {
 public:
  explicit constexpr FileSource(int fd) : fd_(fd) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    if (rule_.Unusable()) return {0, StandardInputRule::InputUnusable};
    for (;;) {
      const ssize_t n = ::read(fd_, into, capacity);
      if (n < 0 && errno == EINTR) continue;
      if (n >= 0) return rule_.Delivered(static_cast<size_t>(n));
      return rule_.Failed(errno == EPIPE, IoCodeFromErrno(errno));
    }
  }

 private:
  int fd_;
  StandardInputRule rule_;
};

// Writes a descriptor, retrying interrupted and partial writes.
class FileSink final : public ByteSink {
 public:
  explicit constexpr FileSink(int fd) : fd_(fd) {}
  SinkKind Kind() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return SinkKind::Unusable;
    return S_ISCHR(st.st_mode) ? SinkKind::CharacterDevice : SinkKind::Other;
  }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    while (length > 0) {
      const ssize_t n = ::write(fd_, bytes, length);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return IoCodeFromErrno(errno);
      if (n == 0) return DiskFull;  // nothing taken: the device is full
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return 0;
  }

 private:
  int fd_;
};

FileSource Input(0);
FileSink Output(1);
FileSink Error(2);
const char* Argv0 = nullptr;

}  // namespace

void StartPlatform(const char* argv0) {
  Argv0 = argv0;
  // A reader that has gone, or a file-size limit reached, must become a write
  // error, not a signal that ends the program.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

ByteSource& StandardInput() {
  return Input;
}
ByteSink& StandardOutput() {
  return Output;
}
ByteSink& StandardError() {
  return Error;
}

const char* ExecutableName() {
  // The path the system gives for the running executable; the first argument
  // where it gives none.
  static char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  const char* full = Argv0 != nullptr ? Argv0 : "mnk";
  if (n > 0) {
    path[n] = '\0';
    full = path;
  }
  const char* name = full;
  for (const char* p = full; *p != '\0'; ++p)
    if (*p == '/') name = p + 1;
  return name;
}

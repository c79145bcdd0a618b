// SPDX-License-Identifier: MIT
// The console's platform on POSIX systems: file descriptors 0, 1 and 2.
#include <errno.h>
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

// Writes a descriptor, retrying interrupted and partial writes. Before its
// first write it sees what the descriptor is: a reader that has gone (a pipe
// or a socket) and a file-size limit reached (a file) must become write
// errors, not signals that end the program, and only the signal that can
// arise there is ignored, which saves the start of every run a system call.
class FileSink final : public ByteSink {
 public:
  explicit constexpr FileSink(int fd) : fd_(fd) {}
  SinkKind Kind() override {
    if (!prepared_) Prepare();
    return kind_;
  }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    if (!prepared_) Prepare();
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
  void Prepare() {
    prepared_ = true;
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      kind_ = SinkKind::Unusable;
      return;
    }
    if (S_ISCHR(st.st_mode)) {
      kind_ = SinkKind::CharacterDevice;  // a terminal or a device: neither signal
    } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
      ::signal(SIGPIPE, SIG_IGN);
    } else {
      ::signal(SIGXFSZ, SIG_IGN);  // a file, or whatever else may have a size limit
    }
  }

  int fd_;
  bool prepared_ = false;
  SinkKind kind_ = SinkKind::Other;
};

FileSource Input(0);
FileSink Output(1);
FileSink Error(2);
const char* Argv0 = nullptr;

}  // namespace

void StartPlatform(const char* argv0) {
  Argv0 = argv0;  // the signals a write may raise are set aside by each sink itself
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

const char* ExecutableName(char* room, size_t size) {
  // The path the system gives for the running executable; the first argument
  // where it gives none, or where the path fills the whole room and so may
  // have been cut short, its file name with it.
  const ssize_t n = size > 0 ? ::readlink("/proc/self/exe", room, size) : -1;
  const char* full = Argv0 != nullptr ? Argv0 : "mnk";
  if (n > 0 && static_cast<size_t>(n) < size) {
    room[n] = '\0';
    full = room;
  }
  const char* name = full;
  for (const char* p = full; *p != '\0'; ++p)
    if (*p == '/') name = p + 1;
  return name;
}

// SPDX-License-Identifier: MIT
// The console's platform under WebAssembly: standard input, output and error
// through the host (console_wasm.js), which gives Node's descriptors 0, 1 and
// 2 or a page's own streams, and turns the host's errors into the codes the
// failure report prints.
#include "dialogue/console_platform.h"
#include "dialogue/standard_input_rule.h"

extern "C" {
// Reads at most `capacity` bytes: the count (0 at end of input), or the
// negated code of the failure.
int mnk_host_read(int fd, uint8_t* into, size_t capacity);
// Writes some of the `length` bytes: the count taken, or the negated code.
int mnk_host_write(int fd, const uint8_t* bytes, size_t length);
// What the descriptor is: 0 not open, 1 a character device, 2 anything else.
int mnk_host_kind(int fd);
}

namespace {

constexpr int32_t DiskFull = 101, BrokenPipe = 32;

class HostSource final : public ByteSource {
 public:
  explicit constexpr HostSource(int fd) : fd_(fd) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    if (rule_.Unusable()) return {0, StandardInputRule::InputUnusable};
    const int n = mnk_host_read(fd_, into, capacity);
    if (n >= 0) return rule_.Delivered(static_cast<size_t>(n));
    return rule_.Failed(-n == BrokenPipe, -n);
  }

 private:
  int fd_;
  StandardInputRule rule_;
};

class HostSink final : public ByteSink {
 public:
  explicit constexpr HostSink(int fd) : fd_(fd) {}
  SinkKind Kind() override {
    switch (mnk_host_kind(fd_)) {
      case 0:
        return SinkKind::Unusable;
      case 1:
        return SinkKind::CharacterDevice;
      default:
        return SinkKind::Other;
    }
  }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    while (length > 0) {
      const int n = mnk_host_write(fd_, bytes, length);
      if (n < 0) return -n;
      if (n == 0) return DiskFull;  // nothing taken: the device is full
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return 0;
  }

 private:
  int fd_;
};

HostSource Input(0);
HostSink Output(1);
HostSink Error(2);
const char* Argv0 = nullptr;

}  // namespace

void StartPlatform(const char* argv0) {
  Argv0 = argv0;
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

const char* ExecutableName(char*, size_t) {
  // The host names the program by the file it was started by (Node: the
  // script's path; a page: the name it gives).
  const char* full = Argv0 != nullptr ? Argv0 : "mnk";
  const char* name = full;
  for (const char* p = full; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

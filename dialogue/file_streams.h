// The console streams over file descriptors: standard input and output.
#pragma once

#include "dialogue/console.h"

// Translates a platform error number to the console's I/O code.
int32_t IoCodeFromErrno(int error);

// Reads a descriptor. A broken pipe is end of input; a descriptor that cannot
// be read at the first read (closed, say) gives code 104, there and ever after.
class FileSource final : public ByteSource {
 public:
  static constexpr int32_t InputUnusable = 104;
  explicit FileSource(int fd) : fd_(fd) {}
  SourceRead Read(uint8_t* into, size_t capacity) override;

 private:
  int fd_;
  bool firstRead_ = true;
  bool unusable_ = false;
};

// Writes a descriptor, retrying interrupted and partial writes.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  SinkKind Kind() override;
  int32_t Write(const uint8_t* bytes, size_t length) override;

 private:
  int fd_;
};

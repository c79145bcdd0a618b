// SPDX-License-Identifier: MIT
// A byte source over input already in memory, and a sink that takes
// everything and keeps nothing: the console over a whole input, without a
// terminal, as a tool reading a saved dialogue uses it.
#pragma once

#include <algorithm>
#include <cstring>

#include "dialogue/console.h"

class BufferSource final : public ByteSource {
 public:
  BufferSource(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    const size_t n = std::min(capacity, length_ - pos_);
    if (n != 0) std::memcpy(into, bytes_ + pos_, n);
    pos_ += n;
    return {n, 0};
  }

 private:
  const uint8_t* bytes_;
  size_t length_;
  size_t pos_ = 0;
};

class NullSink final : public ByteSink {
 public:
  SinkKind Kind() override { return SinkKind::Other; }
  int32_t Write(const uint8_t*, size_t) override { return 0; }
};

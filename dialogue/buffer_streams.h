// SPDX-License-Identifier: MIT
// A byte source over bytes already in memory and a sink that collects what
// is written: the console over a whole input without a terminal, as a tool
// reading a saved dialogue (mnk-view), the tests and the fuzz targets use it.
// mnk itself never includes this.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/console.h"

// Delivers the bytes in reads whose sizes a rule chooses, never more than
// the console asks for nor than is left, then end of input (a read that
// brings no bytes) for good.
class ChunkedSource final : public ByteSource {
 public:
  // Reads of at most `chunk` bytes, as a pipe may deliver them; once the
  // bytes are all read, every read ends with `endCode` (0: a plain end of
  // input; else the error a failing device gives).
  explicit ChunkedSource(std::string bytes, size_t chunk = Console::BlockSize, int32_t endCode = 0)
      : bytes_(std::move(bytes)), chunk_(chunk), endCode_(endCode) {}
  // Reads of the sizes `size(most)` chooses, from 1 to `most` (what is asked
  // for and what is left): reads of every size in turn, as a pipe or a
  // terminal gives them.
  ChunkedSource(std::string bytes, std::function<size_t(size_t)> size)
      : bytes_(std::move(bytes)), size_(std::move(size)) {}
  // One piece per read, as a terminal delivers a line or a Ctrl-D: an empty
  // piece is a read that brings no bytes (end of input, which is also how a
  // broken pipe reads), and after the last piece every read is one.
  explicit ChunkedSource(const std::vector<std::string>& pieces) : scripted_(true) {
    for (const std::string& piece : pieces) {
      bytes_ += piece;
      script_.push_back(piece.size());
    }
  }

  SourceRead Read(uint8_t* into, size_t capacity) override {
    const size_t read = reads_++;
    const size_t most = std::min(capacity, bytes_.size() - pos_);
    size_t n = std::min(most, chunk_);
    if (scripted_)
      n = read < script_.size() ? std::min(most, script_[read]) : 0;
    else if (size_)
      n = most == 0 ? 0 : std::clamp<size_t>(size_(most), 1, most);
    if (n == 0) return {0, pos_ == bytes_.size() ? endCode_ : 0};
    std::memcpy(into, bytes_.data() + pos_, n);
    pos_ += n;
    return {n, 0};
  }
  size_t Consumed() const { return pos_; }
  int Reads() const { return reads_; }

 private:
  std::string bytes_;
  size_t chunk_ = Console::BlockSize;
  int32_t endCode_ = 0;
  std::function<size_t(size_t)> size_;
  bool scripted_ = false;
  std::vector<size_t> script_;
  size_t pos_ = 0;
  int reads_ = 0;
};

// Collects what is written, and the size of every write. With `failWith`
// set, write number `failFrom` (counted from 1) and every later one fail
// with it.
class MemorySink final : public ByteSink {
 public:
  explicit MemorySink(SinkKind kind = SinkKind::Other, int32_t failWith = 0, int failFrom = 1)
      : kind_(kind), failWith_(failWith), failFrom_(failFrom) {}
  SinkKind Kind() override { return kind_; }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    if (failWith_ != 0 && ++attempts_ >= failFrom_) return failWith_;
    text.append(reinterpret_cast<const char*>(bytes), length);
    writes.push_back(length);
    return 0;
  }
  std::string text;
  std::vector<size_t> writes;

 private:
  SinkKind kind_;
  int32_t failWith_;
  int failFrom_;
  int attempts_ = 0;
};

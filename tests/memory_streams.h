// SPDX-License-Identifier: MIT
// In-memory byte source and sink, so the console and the whole dialogue run
// in-process on a byte buffer.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/console.h"

// Delivers the bytes in reads of at most `chunk` bytes (and never more than
// the console asks for), then end of input.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t chunk = Console::BlockSize)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    ++reads_;
    const size_t n = std::min({capacity, chunk_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, n, into);
    pos_ += n;
    return {n, 0};
  }
  size_t Consumed() const { return pos_; }
  int Reads() const { return reads_; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t pos_ = 0;
  int reads_ = 0;
};

// Delivers the bytes in reads of the sizes `size(most)` chooses, from 1 to
// `most` (at most what the console asks for and what is left), then end of
// input: reads of every size in turn, as a pipe or a terminal gives them.
class VaryingSource final : public ByteSource {
 public:
  VaryingSource(std::string bytes, std::function<size_t(size_t)> size)
      : bytes_(std::move(bytes)), size_(std::move(size)) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    const size_t most = std::min(capacity, bytes_.size() - pos_);
    const size_t n = most == 0 ? 0 : std::clamp<size_t>(size_(most), 1, most);
    std::copy_n(bytes_.data() + pos_, n, into);
    pos_ += n;
    return {n, 0};
  }

 private:
  std::string bytes_;
  std::function<size_t(size_t)> size_;
  size_t pos_ = 0;
};

// Delivers one given piece per read, as a terminal delivers a line or a
// Ctrl-D: an empty piece is a read that brings no bytes (end of input, which
// is also how a broken pipe reads), and after the last piece every read does.
class ScriptedSource final : public ByteSource {
 public:
  explicit ScriptedSource(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    const size_t at = reads_++;
    if (at >= pieces_.size()) return {0, 0};
    const std::string& piece = pieces_[at];
    const size_t n = std::min(capacity, piece.size());  // the tests' pieces fit a block
    std::copy_n(piece.data(), n, into);
    return {n, 0};
  }
  int Reads() const { return reads_; }

 private:
  std::vector<std::string> pieces_;
  int reads_ = 0;
};

// Collects what is written, and the size of every write. With `failWith` set,
// write number `failFrom` (counted from 1) and every later one fail with it.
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

// SPDX-License-Identifier: MIT
// The input of a dialogue, handed to the console as it asks for it: so
// mnk-view reads exactly as far as mnk would (an endless stream after a
// malformed count is never read to its end), and keeps only the last few
// hundred bytes read, enough to tell where a token stands when it is taken
// (a token holds at most 64 bytes, and the console has read at most a block
// past it). The rest of the token's statement may read on far past it, so
// the place of the token watched is taken at the next read, while its bytes
// are still kept.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "dialogue/buffer_streams.h"
#include "dialogue/console.h"

class ViewInput final : public ByteSource {
 public:
  // Reads a descriptor, after the bytes already read from it.
  explicit ViewInput(int fd, std::string first = {}) : fd_(fd), first_(std::move(first)) {}
  // Reads these bytes, at most `chunk` a read (as a pipe may deliver them).
  explicit ViewInput(std::string bytes, size_t chunk = Console::BlockSize)
      : memory_(std::in_place, std::move(bytes), chunk) {}

  SourceRead Read(uint8_t* into, size_t capacity) override;

  // The token whose place to keep (the console's first malformed one, empty
  // until there is one), or none; it must outlive the reads, or be unwatched.
  void Watch(const Token* token) { watched_ = token; }

  // Line and column (from 1) of the byte at `offset`, which lies among the
  // bytes still kept or starts the token watched; lines end as mnk ends
  // them, at CR, LF or CR LF. 0 and 0 for a byte no longer kept.
  void Place(uint64_t offset, int& line, int& column) const;

  // The error number of a read that failed (the input then ends there), or 0;
  // and whether it was the first read.
  int Error() const { return error_; }
  bool FailedAtFirstRead() const { return failedFirst_; }

 private:
  // Where a block starts: its offset and the place of its first byte.
  struct Mark {
    uint64_t Offset = 0;
    int Line = 1, Column = 1;
    bool AfterCr = false;  // the byte before was a CR, so a LF now ends no line
  };
  static Mark Advance(Mark at, const uint8_t* bytes, size_t length);
  // The place of `offset` among the blocks kept; false when they no longer hold it.
  bool PlaceInBlocks(uint64_t offset, Mark& at) const;

  // Every block read is kept only while the blocks after it hold fewer
  // than Kept bytes: 64 of a token and a whole block of the console's, twice.
  static constexpr size_t Kept = 2 * (Token::Capacity + Console::BlockSize);
  struct Block {
    Mark Start;
    std::string Bytes;
  };

  int fd_ = -1;
  std::string first_;                    // read from the descriptor before, handed out first
  size_t firstTaken_ = 0;                // of first_
  std::optional<ChunkedSource> memory_;  // the bytes given, when there is no descriptor
  std::deque<Block> blocks_;
  size_t keptAfterOldest_ = 0;  // bytes of the blocks after the oldest kept
  const Token* watched_ = nullptr;
  std::optional<Mark> watchedPlace_;  // of the token watched, once it has one
  int error_ = 0;
  bool failedFirst_ = false, anyRead_ = false;
};

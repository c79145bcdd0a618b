// SPDX-License-Identifier: MIT
#include "view/input.h"

#include <algorithm>
#include <cstring>

#include "view/standard_streams.h"

ViewInput::Mark ViewInput::Advance(Mark at, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[i];
    if (b == '\r' || (b == '\n' && !at.AfterCr)) {
      ++at.Line;
      at.Column = 1;
    } else if (b != '\n') {
      ++at.Column;
    }
    at.AfterCr = b == '\r';
  }
  at.Offset += length;
  return at;
}

SourceRead ViewInput::Read(uint8_t* into, size_t capacity) {
  // 0. A token watched that has been taken since the last read: its bytes are
  //    all kept yet, but this read may drop them.
  if (watched_ != nullptr && watched_->Length != 0 && !watchedPlace_) {
    Mark at;
    if (PlaceInBlocks(watched_->Offset, at)) watchedPlace_ = at;
  }
  // 1. The bytes: the given ones, or those read before, or from the descriptor.
  size_t n = 0;
  if (memory_) {
    n = memory_->Read(into, capacity).Count;
  } else if (firstTaken_ < first_.size()) {
    n = std::min(capacity, first_.size() - firstTaken_);
    std::memcpy(into, first_.data() + firstTaken_, n);
    firstTaken_ += n;
  } else {
    const long got = ReadDescriptor(fd_, into, capacity);
    if (got < 0) {
      if (error_ == 0) {
        error_ = static_cast<int>(-got);
        failedFirst_ = !anyRead_;
      }
      return {0, 0};  // the input ends here; the caller reports the error
    }
    n = static_cast<size_t>(got);
  }
  anyRead_ = true;
  // 2. The place where this block starts, and the blocks still needed.
  if (n != 0) {
    Mark start;
    if (!blocks_.empty()) {
      const Block& last = blocks_.back();
      start = Advance(last.Start, reinterpret_cast<const uint8_t*>(last.Bytes.data()),
                      last.Bytes.size());
      keptAfterOldest_ += n;
    }
    blocks_.push_back({start, std::string(reinterpret_cast<const char*>(into), n)});
    while (blocks_.size() > 1 && keptAfterOldest_ - blocks_[1].Bytes.size() >= Kept) {
      blocks_.pop_front();
      keptAfterOldest_ -= blocks_.front().Bytes.size();
    }
  }
  return {n, 0};
}

bool ViewInput::PlaceInBlocks(uint64_t offset, Mark& at) const {
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if (offset < block->Start.Offset) continue;
    const size_t upTo =
        static_cast<size_t>(std::min<uint64_t>(offset - block->Start.Offset, block->Bytes.size()));
    at = Advance(block->Start, reinterpret_cast<const uint8_t*>(block->Bytes.data()), upTo);
    return true;
  }
  return false;
}

void ViewInput::Place(uint64_t offset, int& line, int& column) const {
  line = column = 0;
  Mark at;
  if (watchedPlace_ && watchedPlace_->Offset == offset)
    at = *watchedPlace_;
  else if (!PlaceInBlocks(offset, at))
    return;
  line = at.Line;
  column = at.Column;
}

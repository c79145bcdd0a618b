// SPDX-License-Identifier: MIT
// What a read of standard input comes to, the same on every platform: a
// writer that has gone is end of input; a failure of the very first read
// means the input is not usable at all, which every later read reports again;
// a later failure is reported with its own code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogue/console.h"

class StandardInputRule {
 public:
  static constexpr int32_t InputUnusable = 104;  // standard input not usable at its first read

  // Whether a first read has failed: then nothing more is read, and every
  // read gives InputUnusable.
  bool Unusable() const { return unusable_; }

  // A read that delivered `count` bytes (none: end of input).
  SourceRead Delivered(size_t count) {
    first_ = false;
    return {count, 0};
  }
  // A read that failed with the console code `code`, or because the writer
  // has gone.
  SourceRead Failed(bool writerGone, int32_t code) {
    const bool first = first_;
    first_ = false;
    if (writerGone) return {0, 0};
    if (first) {
      unusable_ = true;
      return {0, InputUnusable};
    }
    return {0, code};
  }

 private:
  bool first_ = true;
  bool unusable_ = false;
};

// SPDX-License-Identifier: MIT
#include "dialogue/console.h"

#include <bit>
#include <cstring>

namespace {
constexpr uint8_t EndOfFileByte = 0x1A;
constexpr uint8_t CarriageReturn = 13, LineFeed = 10;
}  // namespace

bool Console::Refill() {
  const SourceRead got = in_.Read(inBlock_, BlockSize);
  inputBase_ += inLength_;
  inPos_ = 0;
  inLength_ = got.Count <= BlockSize ? got.Count : BlockSize;
  if (got.Count == 0 && got.IoCode != 0) IoStatus = got.IoCode;
  return inLength_ != 0;
}

int Console::Peek() {
  if (inPos_ == inLength_ && !Refill()) return EndOfInput;
  const uint8_t byte = inBlock_[inPos_];
  return byte == EndOfFileByte ? EndOfInput : byte;
}

bool Console::SkipBlanks() {
  for (int c = Peek(); c != EndOfInput; c = Peek()) {
    if (c > 32) return true;
    Consume();
  }
  return false;
}

TokenView Console::NextToken(size_t limit) {
  // 1. In place: the token ends at a byte of the block (32 or less, 0x1A
  // among them) or reaches the limit there.
  const size_t atHand = inLength_ - inPos_;
  const size_t length = RunAtHand(atHand < limit ? atHand : limit);
  if (length < atHand || length == limit) {
    const TokenView token{inBlock_ + inPos_, length, InputOffset()};
    inPos_ += length;
    return token;
  }
  // 2. It runs to the end of the block: what follows comes with the next refill.
  return Gather(limit);
}

size_t Console::RunAtHand(size_t reach) const {
  // Eight bytes at a time while eight are within reach: a byte b below 33 is
  // the first whose b - 0x21 borrows with its top bit clear; a borrow goes
  // only upwards, so the lowest byte flagged is that byte itself.
  constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
  const uint8_t* const at = inBlock_ + inPos_;
  size_t n = 0;
  for (; reach - n >= 8 && std::endian::native == std::endian::little; n += 8) {
    uint64_t word;
    std::memcpy(&word, at + n, 8);
    const uint64_t ends = (word - 0x21 * Ones) & ~word & Tops;
    if (ends != 0) return n + static_cast<size_t>(std::countr_zero(ends)) / 8;
  }
  while (n < reach && at[n] > 32) ++n;
  return n;
}

TokenView Console::Gather(size_t limit) {
  // Stops at the limit without peeking further: the rest stays unread, and no
  // more input is waited for.
  gathered_.Length = 0;
  gathered_.Offset = InputOffset();
  while (gathered_.Length < limit) {
    const int c = Peek();
    if (c == EndOfInput || c <= 32) break;
    gathered_.Bytes[gathered_.Length++] = static_cast<uint8_t>(c);
    Consume();
  }
  return {gathered_.Bytes, gathered_.Length, gathered_.Offset};
}

void Console::NoteMalformed(TokenView token) {
  if (FirstMalformed.Length != 0) return;
  std::memcpy(FirstMalformed.Bytes, token.Bytes, token.Length);
  FirstMalformed.Length = token.Length;
  FirstMalformed.Offset = token.Offset;
}

void Console::SkipLine() {
  for (int c = Peek(); c != EndOfInput; c = Peek()) {
    Consume();
    if (c == LineFeed) return;
    if (c == CarriageReturn) {
      if (Peek() == LineFeed) Consume();
      return;
    }
  }
}

void Console::StartOutput() {
  outStarted_ = true;
  outKind_ = out_.Kind();
}

void Console::Flush() {
  if (!outStarted_) StartOutput();
  if (outLength_ == 0) return;
  const int32_t code = out_.Write(outBlock_, outLength_);
  outLength_ = 0;  // written or failed: either way it cannot be written again
  if (code != 0) IoStatus = code;
}

void Console::Write(const char* text, size_t length) {
  if (!outStarted_) StartOutput();
  if (outKind_ == SinkKind::Unusable) {
    IoStatus = OutputUnusable;
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    outBlock_[outLength_++] = static_cast<uint8_t>(text[i]);
    if (outLength_ == BlockSize) Flush();
  }
}

void Console::WriteLineEnd() {
  static constexpr char lineEnd[2] = {CarriageReturn, LineFeed};
  Write(lineEnd, 2);
  if (outKind_ == SinkKind::CharacterDevice) Flush();
}

void Console::CheckIo() {
  if (IoStatus == 0) return;
  const int32_t code = IoStatus;
  IoStatus = 0;
  RaiseFailureAt(FailureKind::InOut, code, MNK_RETURN_ADDRESS());
}

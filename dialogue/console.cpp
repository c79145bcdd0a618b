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

void Console::ReadToken(Token& token, size_t limit) {
  // Stops at the limit without peeking further: the rest stays unread, and no
  // more input is waited for.
  token.Length = 0;
  token.Offset = InputOffset();
  while (token.Length < limit) {
    if (std::endian::native == std::endian::little) TakeWords(token, limit);
    if (token.Length == limit) return;
    const int c = Peek();
    if (c == EndOfInput || c <= 32) return;
    token.Bytes[token.Length++] = static_cast<uint8_t>(c);
    Consume();
  }
}

void Console::TakeWords(Token& token, size_t limit) {
  // Eight bytes at a time while eight are at hand in the block and fit in
  // the token: a byte b below 33 (0x1A, end of input, among them) is the
  // first whose b - 0x21 borrows with its top bit clear; a borrow goes only
  // upwards, so the lowest byte flagged is that byte itself. The bytes are
  // copied whole and only those before it counted.
  constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
  while (inLength_ - inPos_ >= 8 && limit - token.Length >= 8) {
    uint64_t word;
    std::memcpy(&word, inBlock_ + inPos_, 8);
    std::memcpy(token.Bytes + token.Length, &word, 8);
    const uint64_t ends = (word - 0x21 * Ones) & ~word & Tops;
    const size_t taken = ends == 0 ? 8 : static_cast<size_t>(std::countr_zero(ends)) / 8;
    token.Length += taken;
    inPos_ += taken;
    if (taken < 8) return;
  }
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

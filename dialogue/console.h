// SPDX-License-Identifier: MIT
// The console layer: bytes in from a source in blocks of 128, lines out to a
// sink, the pending error code IoStatus and the CheckIo that ends a statement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/program_failure.h"

// Where input bytes come from. Read fills at most `capacity` bytes.
struct SourceRead {
  size_t Count;    // bytes delivered; 0 means end of input
  int32_t IoCode;  // with Count 0: 0 for a plain end of input, else the error code
};
class ByteSource {
 public:
  virtual SourceRead Read(uint8_t* into, size_t capacity) = 0;

 protected:
  ~ByteSource() = default;
};

enum class SinkKind : uint8_t { CharacterDevice, Other, Unusable };
class ByteSink {
 public:
  // What the sink is; asked once, at the first output.
  virtual SinkKind Kind() = 0;
  // Writes all `length` bytes; returns 0, or the I/O code of the failure.
  virtual int32_t Write(const uint8_t* bytes, size_t length) = 0;

 protected:
  ~ByteSink() = default;
};

// A token: a run of bytes above 32, at most 64 of them, and where it starts
// (bytes of input consumed before it).
struct Token {
  static constexpr size_t Capacity = 64;
  uint8_t Bytes[Capacity];
  size_t Length;
  uint64_t Offset;
};

// A token as the console found it: its bytes where they lie, valid until the
// console reads again, and where it starts.
struct TokenView {
  const uint8_t* Bytes;
  size_t Length;
  uint64_t Offset;
};

class Console {
 public:
  static constexpr size_t BlockSize = 128;
  static constexpr int EndOfInput = -1;
  static constexpr int32_t OutputUnusable = 105;  // standard output not open at its first use

  Console(ByteSource& in, ByteSink& out) : in_(in), out_(out) {}

  // --- input ---
  // The next byte without consuming it, or EndOfInput. A 0x1A byte is end of
  // input and is never consumed, so it stays end of input.
  int Peek();
  void Consume() { ++inPos_; }
  // Skips every byte of 32 or less (line ends included). True when a byte
  // above 32 follows; false at end of input, which it has met once: a number
  // read then returns at once, so that one Ctrl-D at a terminal answers it.
  bool SkipBlanks();
  // After SkipBlanks: the run of bytes above 32 that follows, at most `limit`
  // (at most Token::Capacity) bytes; the byte that ends it stays unread. Empty
  // at end of input. Found where it lies when the block at hand holds the
  // whole token, otherwise gathered across the refills it spans.
  TokenView NextToken(size_t limit);
  // Consumes up to and including the next carriage return or line feed, and
  // one line feed right after a carriage return. Stops at end of input.
  void SkipLine();

  // --- output ---
  void Write(const char* text, size_t length);
  // Carriage return and line feed; on a character device also writes the line out.
  void WriteLineEnd();
  void WriteLine(const char* text, size_t length) {
    Write(text, length);
    WriteLineEnd();
  }
  // Writes the pending output.
  void Flush();

  // Ends every statement: a pending code is taken, cleared and raised as an
  // I/O failure placed just after the call of CheckIo.
  [[gnu::noinline]] void CheckIo();

  // Bytes of input consumed so far.
  uint64_t InputOffset() const { return inputBase_ + inPos_; }
  // Keeps the first malformed token of the run, so that a tool reading the
  // same input can point at it; the dialogue itself never looks at it.
  void NoteMalformed(TokenView token);

  // Told of every real number token the run takes, malformed or not (its
  // bytes are valid only during the call), so that a tool reading the same
  // input can quote the points as they were typed; the dialogue sets none.
  class RealTokenWatcher {
   public:
    virtual void Taken(const uint8_t* bytes, size_t length) = 0;

   protected:
    ~RealTokenWatcher() = default;
  };
  void NoteRealToken(const uint8_t* bytes, size_t length) {
    if (RealTokens != nullptr) RealTokens->Taken(bytes, length);
  }

  int32_t IoStatus = 0;  // the pending console error code, 0 when none
  Token FirstMalformed{{}, 0, 0};
  RealTokenWatcher* RealTokens = nullptr;

 private:
  bool Refill();
  // The bytes above 32 at the start of the `reach` bytes at hand.
  size_t RunAtHand(size_t reach) const;
  // A token that runs past the block, gathered byte by byte into gathered_.
  TokenView Gather(size_t limit);
  void StartOutput();

  ByteSource& in_;
  ByteSink& out_;
  uint8_t inBlock_[BlockSize] = {};
  size_t inPos_ = 0, inLength_ = 0;
  uint64_t inputBase_ = 0;  // bytes of the blocks before the current one
  Token gathered_{{}, 0, 0};
  uint8_t outBlock_[BlockSize] = {};
  size_t outLength_ = 0;
  bool outStarted_ = false;
  SinkKind outKind_ = SinkKind::Other;
};

// SPDX-License-Identifier: MIT
// What several test files share: exact printing of values, the list of a
// sweep's findings, a console on bytes in memory, and the x87 hardware type
// as the reference the 80-bit format is held to where the platform has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dialogue/buffer_streams.h"
#include "extended/extended_bits.h"
#include "extended/x87_bits.h"

namespace test {

// Exact: a double or a long double in hexadecimal floating point, the raw
// fields of the format, the bit pattern of a double.
// A double as the hexadecimal form of printf's %a writes it in the build
// machine's C library (a subnormal as 0x0.<digits>p-1022), made from its
// bits, since C libraries differ in how they write subnormals.
inline std::string Hex(double d) {
  const uint64_t bits = __builtin_bit_cast(uint64_t, d);
  const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const char* sign = bits >> 63 ? "-" : "";
  if (exponent == 0x7FF) return std::string(sign) + (fraction != 0 ? "nan" : "inf");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%013llx", static_cast<unsigned long long>(fraction));
  size_t length = 13;
  while (length > 0 && digits[length - 1] == '0') --length;
  const int power = exponent == 0 ? (fraction == 0 ? 0 : -1022) : exponent - 1023;
  char text[48];
  std::snprintf(text, sizeof text, "%s0x%d%s%.*sp%+d", sign, exponent != 0, length > 0 ? "." : "",
                static_cast<int>(length), digits, power);
  return text;
}
inline std::string Hex(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", v);
  return text;
}
inline std::string Hex(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.SignExponent,
                static_cast<unsigned long long>(b.Significand));
  return text;
}
inline std::string Hex(uint64_t d) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(d));
  return text;
}

// A text between double quotes, for messages.
inline std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Collects the mismatches of a sweep and shows the first few, so that a fault
// names its inputs without flooding the log with millions of lines.
class Findings {
 public:
  void Add(const std::string& what) {
    if (++count_ <= Shown) ADD_FAILURE() << what;
  }
  long Count() const { return count_; }

 private:
  static constexpr long Shown = 20;
  long count_ = 0;
};

// A console reading the bytes fed to it in reads of at most `chunk` bytes.
class ConsoleTokens : public ::testing::Test {
 protected:
  void Feed(std::string bytes, size_t chunk = Console::BlockSize) {
    source_ = std::make_unique<ChunkedSource>(std::move(bytes), chunk);
    console_ = std::make_unique<Console>(*source_, sink_);
  }
  std::string NextToken(size_t limit) {
    console_->SkipBlanks();
    const TokenView t = console_->NextToken(limit);
    return std::string(reinterpret_cast<const char*>(t.Bytes), t.Length);
  }
  MemorySink sink_;
  std::unique_ptr<ChunkedSource> source_;
  std::unique_ptr<Console> console_;
};

#if __LDBL_MANT_DIG__ == 64 && (defined(__x86_64__) || defined(__i386__))
// The hardware type and the raw fields, both ways.
inline long double ToHardware(ExtendedBits b) {
  return ToX87(b);
}
inline ExtendedBits FromHardware(long double v) {
  return FromX87(v);
}
// The ten bytes of the format alike, the sign of a zero included.
inline bool SameBits(long double a, ExtendedBits b) {
  const ExtendedBits x = FromX87(a);
  return x.SignExponent == b.SignExponent && x.Significand == b.Significand;
}
#endif

}  // namespace test

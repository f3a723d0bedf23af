// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvella {

// Widest field a single ReadBits or PeekBits call returns; wider requests are clamped to it.
inline constexpr int kMaxBitsPerRead = 32;

// Clamps a requested field width to 0..kMaxBitsPerRead, so that a count taken from disc data can
// never shift past the result.
constexpr int ClampBitCount(int count) {
  return count < 0 ? 0 : (count > kMaxBitsPerRead ? kMaxBitsPerRead : count);
}

// The loop both bit readers share. Takes `count` bits (clamped to 0..32) from the byte that
// `current_byte()` returns onward, `bits_left_in_byte` of which are still unread; `next_byte()`
// moves on once a byte is used up. Bits asked for while `at_end()` read as 0 and set `overrun`.
template <typename AtEnd, typename CurrentByte, typename NextByte>
std::uint32_t GatherBits(int count, int& bits_left_in_byte, bool& overrun, AtEnd at_end,
                         CurrentByte current_byte, NextByte next_byte) {
  int wanted = ClampBitCount(count);
  std::uint64_t result = 0;
  while (wanted > 0) {
    if (at_end()) {
      overrun = true;
      result <<= wanted;
      break;
    }
    // Whole bytes go in one step when the position is byte-aligned.
    const int taken = wanted < bits_left_in_byte ? wanted : bits_left_in_byte;
    bits_left_in_byte -= taken;
    const unsigned bits =
        (static_cast<unsigned>(current_byte()) >> bits_left_in_byte) & ((1u << taken) - 1u);
    result = (result << taken) | bits;
    wanted -= taken;
    if (bits_left_in_byte == 0) {
      bits_left_in_byte = 8;
      next_byte();
    }
  }
  return static_cast<std::uint32_t>(result);
}

// Reads bits, most significant first, from a few header bytes that the caller owns and keeps
// alive. Reads past the end return 0 bits and set the sticky Overrun() flag; the position then
// stays at the end.
class TBitStream {
 public:
  explicit TBitStream(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint32_t ReadBit() { return ReadBits(1); }

  // The next `count` bits (0..32) as an unsigned number, the first bit read the most
  // significant.
  std::uint32_t ReadBits(int count);

  // True once a read asked for bits beyond the data.
  bool Overrun() const { return overrun_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t byte_position_ = 0;
  int bits_left_in_byte_ = 8;  // 8 = the next bit is the most significant bit of the byte
  bool overrun_ = false;
};

}  // namespace tarvella

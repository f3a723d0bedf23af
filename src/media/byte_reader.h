// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvella {

enum class ByteOrder { BigEndian, LittleEndian };

// Reads numbers and raw bytes from a buffer the caller owns and keeps alive.
// Disc data may claim anything, so a read that does not fit returns zeros,
// leaves the position at the end and sets the sticky Overrun() flag; parsers
// check the flag once per record instead of before every field.
template <ByteOrder Order>
class BasicByteReader {
 public:
  explicit BasicByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
      : data_(data) {
    Seek(position);
  }

  std::uint8_t U8() { return static_cast<std::uint8_t>(ReadNumber(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(ReadNumber(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(ReadNumber(4)); }
  std::uint64_t U64() { return ReadNumber(8); }

  // N bytes kept as they are.
  template <std::size_t N>
  std::array<std::uint8_t, N> Bytes() {
    std::array<std::uint8_t, N> bytes{};
    if (Take(N)) {
      for (std::size_t i = 0; i < N; ++i) {
        bytes[i] = data_[position_ - N + i];
      }
    }
    return bytes;
  }

  void Skip(std::size_t count) { Take(count); }

  // Moves to an absolute position; a position past the end counts as an
  // overrun and leaves the reader at the end.
  void Seek(std::uint64_t position) {
    if (position > data_.size()) {
      position_ = data_.size();
      overrun_ = true;
      return;
    }
    position_ = static_cast<std::size_t>(position);
  }

  // Seek() for records whose fields are read at their own offsets:
  // reader.At(offset).U32().
  BasicByteReader& At(std::uint64_t position) {
    Seek(position);
    return *this;
  }

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return data_.size() - position_; }
  bool Overrun() const { return overrun_; }

 private:
  bool Take(std::size_t count) {
    if (count > Remaining()) {
      position_ = data_.size();
      overrun_ = true;
      return false;
    }
    position_ += count;
    return true;
  }

  std::uint64_t ReadNumber(std::size_t width) {
    if (!Take(width)) {
      return 0;
    }
    std::uint64_t value = 0;
    if constexpr (Order == ByteOrder::BigEndian) {
      for (std::size_t i = position_ - width; i < position_; ++i) {
        value = (value << 8) | data_[i];
      }
    } else {
      for (std::size_t i = position_; i-- > position_ - width;) {
        value = (value << 8) | data_[i];
      }
    }
    return value;
  }

  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  bool overrun_ = false;
};

// The byte order of the disc's own structures.
using ByteReader = BasicByteReader<ByteOrder::BigEndian>;

}  // namespace tarvella

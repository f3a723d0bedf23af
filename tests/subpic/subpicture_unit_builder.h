// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tarvella::testing {

using Bytes = std::vector<std::uint8_t>;

// The command bytes of a display control sequence.
inline Bytes SetArea(std::uint32_t x1, std::uint32_t x2, std::uint32_t y1, std::uint32_t y2) {
  return {0x05,
          static_cast<std::uint8_t>(x1 >> 4),
          static_cast<std::uint8_t>((x1 & 0xF) << 4 | x2 >> 8),
          static_cast<std::uint8_t>(x2),
          static_cast<std::uint8_t>(y1 >> 4),
          static_cast<std::uint8_t>((y1 & 0xF) << 4 | y2 >> 8),
          static_cast<std::uint8_t>(y2)};
}

inline Bytes SetFieldOffsets(std::uint16_t top, std::uint16_t bottom) {
  return {0x06, static_cast<std::uint8_t>(top >> 8), static_cast<std::uint8_t>(top),
          static_cast<std::uint8_t>(bottom >> 8), static_cast<std::uint8_t>(bottom)};
}

inline Bytes Commands(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// A subpicture unit put together by hand: the header, the two fields and
// the control sequences, each pointing to the next and the last to itself
// unless told otherwise. The first sequence sets the field offsets first.
class UnitBuilder {
 public:
  struct Sequence {
    std::uint16_t delay = 0;
    Bytes commands;
    std::optional<std::uint16_t> next;  // the following sequence when absent
  };

  UnitBuilder& Fields(Bytes top, Bytes bottom) {
    top_ = std::move(top);
    bottom_ = std::move(bottom);
    return *this;
  }

  UnitBuilder& Add(Sequence sequence) {
    sequences_.push_back(std::move(sequence));
    return *this;
  }

  std::uint16_t TopOffset() const { return 4; }
  std::uint16_t BottomOffset() const { return static_cast<std::uint16_t>(4 + top_.size()); }
  std::uint16_t FirstSequenceOffset() const {
    return static_cast<std::uint16_t>(BottomOffset() + bottom_.size());
  }

  Bytes Build() const {
    Bytes unit = {0, 0, 0, 0};
    unit.insert(unit.end(), top_.begin(), top_.end());
    unit.insert(unit.end(), bottom_.begin(), bottom_.end());
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
      const std::size_t start = unit.size();
      Bytes commands = sequences_[i].commands;
      if (i == 0) {
        commands = Concat(SetFieldOffsets(TopOffset(), BottomOffset()), commands);
      }
      const std::size_t end = start + 4 + commands.size() + 1;
      const std::size_t next = sequences_[i].next          ? *sequences_[i].next
                               : i + 1 < sequences_.size() ? end
                                                           : start;
      Put16(unit, sequences_[i].delay);
      Put16(unit, next);
      unit.insert(unit.end(), commands.begin(), commands.end());
      unit.push_back(0xFF);
    }
    SetAt16(unit, 0, unit.size());
    SetAt16(unit, 2, FirstSequenceOffset());
    return unit;
  }

 private:
  static Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static void Put16(Bytes& bytes, std::size_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  static void SetAt16(Bytes& bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
  }

  Bytes top_;
  Bytes bottom_;
  std::vector<Sequence> sequences_;
};

// A sound 4 × 2 area at (10, 20): the top row 1 2 2 2, the bottom row four
// of 3, colours 0x1234, shown for 100 ticks of 1024/90 ms.
inline Bytes FourByTwoUnit() {
  return UnitBuilder()
      .Fields({0x5E}, {0x13})
      .Add({0, Commands({{0x01}, {0x03, 0x12, 0x34}, SetArea(10, 13, 20, 21)}), {}})
      .Add({100, {0x02}, {}})
      .Build();
}

}  // namespace tarvella::testing

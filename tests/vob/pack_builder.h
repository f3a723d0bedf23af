// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarvella::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// A PTS or DTS field: the 33-bit value in three groups, each with its
// marker bit, behind the 4-bit prefix (2 for a lone PTS, 3 and 1 for a
// PTS and DTS pair).
inline Bytes TimeStampField(std::uint64_t ticks, std::uint8_t prefix = 2) {
  const auto middle = static_cast<std::uint16_t>(((ticks >> 15) & 0x7FFF) << 1 | 1);
  const auto low = static_cast<std::uint16_t>((ticks & 0x7FFF) << 1 | 1);
  return {static_cast<std::uint8_t>(prefix << 4 | ((ticks >> 30) & 0x07) << 1 | 1),
          static_cast<std::uint8_t>(middle >> 8), static_cast<std::uint8_t>(middle),
          static_cast<std::uint8_t>(low >> 8), static_cast<std::uint8_t>(low)};
}

// The extended PES header after the length field: the two flag bytes, the
// header data length and the header data (optional fields and stuffing).
inline Bytes ExtendedHeader(std::uint8_t flags2, const Bytes& headerData) {
  Bytes header{0x81, flags2, static_cast<std::uint8_t>(headerData.size())};
  Append(header, headerData);
  return header;
}

// A PES packet; its length field is the size of `afterLength` unless given.
inline Bytes PesPacket(std::uint8_t streamId, const Bytes& afterLength, int lengthField = -1) {
  const auto length =
      static_cast<std::uint16_t>(lengthField < 0 ? afterLength.size() : lengthField);
  Bytes packet{0x00,
               0x00,
               0x01,
               streamId,
               static_cast<std::uint8_t>(length >> 8),
               static_cast<std::uint8_t>(length)};
  Append(packet, afterLength);
  return packet;
}

// An elementary stream packet: extended header, then the payload.
inline Bytes ElementaryPacket(std::uint8_t streamId, std::uint8_t flags2, const Bytes& headerData,
                              const Bytes& payload) {
  Bytes afterLength = ExtendedHeader(flags2, headerData);
  Append(afterLength, payload);
  return PesPacket(streamId, afterLength);
}

// A payload of `size` bytes counting up from `first`.
inline Bytes Counting(std::size_t size, std::uint8_t first = 0) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(first + i);
  }
  return bytes;
}

// The 14-byte MPEG-2 pack header of a DVD pack (no stuffing).
inline Bytes PackHeader() {
  return {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
}

// A 2048-byte pack: the pack header, `packets`, and a padding packet that
// fills the rest (when fewer than 6 bytes are left they stay zero, which is
// the damage "Align pack length" reports).
inline Bytes Pack(std::initializer_list<Bytes> packets) {
  Bytes pack = PackHeader();
  for (const Bytes& packet : packets) {
    Append(pack, packet);
  }
  const std::size_t left = 2048 - pack.size();
  if (left >= 6) {
    Append(pack, PesPacket(0xBE, Bytes(left - 6, 0xFF)));
  }
  pack.resize(2048, 0);
  return pack;
}

}  // namespace tarvella::testing

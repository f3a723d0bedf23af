// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvella {

// The extended header of an MPEG-2 PES packet (video, MPEG audio and private
// stream 1): two flag bytes, the header data length and the optional fields
// the flags announce, then stuffing up to the header data length.
struct PesHeader {
  // Bytes before the header data: the two flag bytes and the length byte.
  static constexpr std::size_t kFixedBytes = 3;

  std::uint8_t flags2 = 0;  // second flags byte: PTS_DTS, ESCR ... extension
  std::uint8_t ptsDtsFlags = 0;
  std::uint8_t headerDataLength = 0;
  std::optional<std::array<std::uint8_t, 5>> pts;
  std::optional<std::array<std::uint8_t, 5>> dts;
  // Bytes of the optional fields the flags announce (the header bytes the
  // parser consumes before the stuffing), as far as they could be read.
  std::size_t optionalFieldBytes = 0;
  // Stuffing after the optional fields, up to the header data length.
  std::size_t stuffingBytes = 0;
  // The header data length reaches past the end of the packet; the header
  // is then cut at the packet's end.
  bool lengthPastPacket = false;
  // The flags announce more fields than the header data length holds; the
  // fields that do not fit are not taken.
  bool fieldsPastLength = false;

  // Offset of the payload from the first flags byte (where the header
  // ends), never past the packet.
  std::size_t payloadOffset = 0;
};

// Reads the extended header from `afterLength`: the packet's bytes after its
// start code and length field, cut at the end of the packet. Fields are read
// only inside the header data length, so a header that claims more than it
// holds never moves the payload start.
PesHeader ParseExtendedPesHeader(std::span<const std::uint8_t> afterLength);

}  // namespace tarvella

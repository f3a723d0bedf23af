// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mpa_frame.h"

namespace tarvella::testing {

using Bytes = std::vector<std::uint8_t>;

// Header fields in the header's own codes, so that reserved and forbidden values can be written.
struct MPAHeaderCodes {
  int version = 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
  int layer = 2;    // 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved
  int bitRateIndex = 11;
  int sampleRateIndex = 1;
  bool padding = false;
  int channelMode = 0;  // 3 mono
  bool crc = false;
};

// MPEG-1 Layer II, 48 kHz, 224 kbit/s, stereo: 672 bytes a frame.
inline constexpr MPAHeaderCodes kLayerII48k{};

inline std::uint32_t MPAHeader(const MPAHeaderCodes& codes) {
  return 0xFFE00000u | static_cast<std::uint32_t>(codes.version) << 19 |
         static_cast<std::uint32_t>(codes.layer) << 17 | (codes.crc ? 0u : 1u) << 16 |
         static_cast<std::uint32_t>(codes.bitRateIndex) << 12 |
         static_cast<std::uint32_t>(codes.sampleRateIndex) << 10 | (codes.padding ? 1u : 0u) << 9 |
         static_cast<std::uint32_t>(codes.channelMode) << 6;
}

inline void AppendHeader(Bytes& out, std::uint32_t header) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(header >> shift));
  }
}

// A whole frame: its header and a zero body (zeros hold no false sync), `length` bytes long, or
// as long as the header says when length is 0.
inline Bytes MPAFrameBytes(const MPAHeaderCodes& codes, std::size_t length = 0) {
  const std::uint32_t header = MPAHeader(codes);
  if (length == 0) {
    length = static_cast<std::size_t>(TMPAFrameParser::Decode(header).FrameLength());
  }
  Bytes frame;
  AppendHeader(frame, header);
  frame.resize(length, 0);
  return frame;
}

// A frame of the given shape carrying a "Xing" or "Info" tag at `offset` after the header.
inline Bytes InfoFrameBytes(const MPAHeaderCodes& codes, const char* tag, std::size_t offset) {
  Bytes frame = MPAFrameBytes(codes);
  std::memcpy(frame.data() + 4 + offset, tag, 4);
  return frame;
}

// An ID3v2.4 tag header announcing `size` bytes of tag after it.
inline Bytes ID3Header(std::uint32_t size) {
  return {'I',
          'D',
          '3',
          4,
          0,
          0,
          static_cast<std::uint8_t>((size >> 21) & 0x7F),
          static_cast<std::uint8_t>((size >> 14) & 0x7F),
          static_cast<std::uint8_t>((size >> 7) & 0x7F),
          static_cast<std::uint8_t>(size & 0x7F)};
}

inline void Append(Bytes& out, const Bytes& more, int times = 1) {
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), more.begin(), more.end());
  }
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tarvella::testing

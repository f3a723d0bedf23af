// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace tarvella {

// Start codes at the top level of a DVD program stream.
inline constexpr std::uint32_t kPackStartCode = 0x000001BA;
inline constexpr std::uint32_t kSystemHeaderStartCode = 0x000001BB;
inline constexpr std::uint32_t kExtensionStartCode = 0x000001B5;

// Stream ids of the PES packets a DVD carries.
inline constexpr std::uint8_t kProgramStreamMapId = 0xBC;
inline constexpr std::uint8_t kPrivateStream1Id = 0xBD;
inline constexpr std::uint8_t kPaddingStreamId = 0xBE;
inline constexpr std::uint8_t kPrivateStream2Id = 0xBF;  // navigation packs
inline constexpr std::uint8_t kVideoStreamId = 0xE0;
inline constexpr std::uint8_t kLowestStreamId = 0xBC;

// What a PES packet carries, from its stream id and, for private stream 1,
// its sub-stream number (the first payload byte); for private stream 2 the
// sub-stream is the first payload byte too (0 PCI, 1 DSI).
enum class StreamClass {
  Video,       // 0xE0 only: a second video stream is not extracted
  MpegAudio,   // 0xC0-0xC7
  Subpicture,  // 0xBD 0x20-0x3F
  Ac3,         // 0xBD 0x80-0x87
  Dts,         // 0xBD 0x88-0x8F
  Lpcm,        // 0xBD 0xA0-0xAF
  Navigation,  // 0xBF 0x00 (PCI) or 0x01 (DSI)
  Skipped,     // padding, maps, directories and everything not listed above
};

constexpr bool StreamIdInRange(std::uint8_t value, std::uint8_t first, std::uint8_t last) {
  return value >= first && value <= last;
}

constexpr bool IsMpegAudioStreamId(std::uint8_t streamId) {
  return StreamIdInRange(streamId, 0xC0, 0xC7);
}

// The ids whose PES packets carry the MPEG-2 extended header (flags, header
// data length, optional fields).
constexpr bool HasExtendedPesHeader(std::uint8_t streamId) {
  return streamId == kPrivateStream1Id || streamId == kVideoStreamId ||
         IsMpegAudioStreamId(streamId);
}

// Ids whose packets hold nothing the system uses: padding, the program
// stream map and directory, ECM/EMM, DSM-CC and ITU-T H.222.1 type E.
constexpr bool IsSkippedWholeStreamId(std::uint8_t streamId) {
  switch (streamId) {
    case 0xBC:
    case 0xBE:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF:
      return true;
    default:
      return false;
  }
}

constexpr StreamClass ClassifyStream(std::uint8_t streamId, std::uint8_t subStreamId) {
  if (streamId == kVideoStreamId) {
    return StreamClass::Video;
  }
  if (IsMpegAudioStreamId(streamId)) {
    return StreamClass::MpegAudio;
  }
  if (streamId == kPrivateStream2Id) {
    return subStreamId <= 1 ? StreamClass::Navigation : StreamClass::Skipped;
  }
  if (streamId != kPrivateStream1Id) {
    return StreamClass::Skipped;
  }
  if (StreamIdInRange(subStreamId, 0x20, 0x3F)) {
    return StreamClass::Subpicture;
  }
  if (StreamIdInRange(subStreamId, 0x80, 0x87)) {
    return StreamClass::Ac3;
  }
  if (StreamIdInRange(subStreamId, 0x88, 0x8F)) {
    return StreamClass::Dts;
  }
  if (StreamIdInRange(subStreamId, 0xA0, 0xAF)) {
    return StreamClass::Lpcm;
  }
  return StreamClass::Skipped;
}

}  // namespace tarvella

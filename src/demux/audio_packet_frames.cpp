// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/audio_packet_frames.h"

#include <algorithm>
#include <type_traits>

#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "audio/mpa_frame.h"

namespace tarvella {

namespace {

struct FrameHeader {
  std::size_t size = 0;
  std::uint32_t sampleRate = 0;
};

std::optional<FrameHeader> Ac3FrameHeader(std::span<const std::uint8_t> at) {
  if (at.size() < 5 || at[0] != 0x0B || at[1] != 0x77) {
    return std::nullopt;
  }
  const unsigned fscod = at[4] >> 6;
  const unsigned frmsizecod = at[4] & 0x3F;
  // The reserved rate would read as 48 kHz; its frames have no size.
  const std::uint32_t size = AC3FrameSize(fscod, frmsizecod);
  return FrameHeader{size, size == 0 ? 0 : GetAC3SampleRate(fscod)};
}

// Bits `first`..`first + count - 1` of a header, counted from its first
// byte's top bit.
std::uint32_t Bits(std::span<const std::uint8_t> at, unsigned first, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned bit = first; bit < first + count; ++bit) {
    value = (value << 1) | ((at[bit / 8] >> (7 - bit % 8)) & 1U);
  }
  return value;
}

std::optional<FrameHeader> DtsCoreHeader(std::span<const std::uint8_t> at) {
  if (at.size() < 9 || at[0] != 0x7F || at[1] != 0xFE || at[2] != 0x80 || at[3] != 0x01) {
    return std::nullopt;
  }
  // After the sync word: FTYPE 1, SHORT 5, CPF 1, NBLKS 7, FSIZE 14, AMODE 6,
  // SFREQ 4 bits.
  return FrameHeader{Bits(at, 46, 14) + 1U, DTSSampleRate(Bits(at, 66, 4))};
}

// An MPEG-1 Layer I or II header (FF FC to FF FF): what DVD audio carries.
// Its sample count rides along in the frame header.
struct MpaHeader : FrameHeader {
  std::uint32_t samples = 0;
};

std::optional<MpaHeader> MpaFrameHeader(std::span<const std::uint8_t> at) {
  if (at.size() < 4 || at[0] != 0xFF || at[1] < 0xFC) {
    return std::nullopt;
  }
  const TMPAFrame frame =
      TMPAFrameParser::Decode((std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                              (std::uint32_t{at[2]} << 8) | at[3]);
  if (!frame.valid) {
    return std::nullopt;
  }
  // A free format frame has no length the header tells: no frame to walk.
  MpaHeader header;
  header.size = static_cast<std::size_t>(std::max(frame.FrameLength(), 0));
  header.sampleRate = header.size == 0 ? 0 : frame.sampleRate;
  header.samples = static_cast<std::uint32_t>(frame.SamplesPerFrame());
  return header;
}

// A header at `at` starts a frame when the frame after it starts where its
// size says, or lies beyond the payload: a sync word inside a frame's data
// is not taken for a frame.
template <typename HeaderReader>
bool ChainsOn(std::span<const std::uint8_t> payload, std::size_t at, HeaderReader header) {
  const auto frame = header(payload.subspan(at));
  if (!frame) {
    return false;
  }
  const std::size_t next = at + frame->size;
  if (frame->size == 0 || next + 4 > payload.size()) {
    return true;
  }
  return header(payload.subspan(next)).has_value();
}

// Walks the payload frame by frame from its first frame: at `firstFrame`
// when the packet's header names it and a frame header is there, else the
// first header whose frame chains on.
template <typename HeaderReader>
std::optional<PacketFrames> Walk(std::span<const std::uint8_t> payload, HeaderReader header,
                                 std::uint32_t samplesPerFrame,
                                 std::optional<std::size_t> firstFrame) {
  PacketFrames frames;
  frames.samplesPerFrame = samplesPerFrame;
  std::size_t at = 0;
  if (firstFrame && *firstFrame < payload.size() && header(payload.subspan(*firstFrame))) {
    at = *firstFrame;
  } else {
    while (at < payload.size() && !ChainsOn(payload, at, header)) {
      ++at;
    }
  }
  while (at < payload.size()) {
    const auto frame = header(payload.subspan(at));
    if (!frame) {
      break;
    }
    if (frame->size == 0 || frame->sampleRate == 0) {
      return std::nullopt;
    }
    if (frames.sampleRate != 0 && frame->sampleRate != frames.sampleRate) {
      break;
    }
    frames.sampleRate = frame->sampleRate;
    if constexpr (std::is_same_v<std::decay_t<decltype(*frame)>, MpaHeader>) {
      frames.samplesPerFrame = frame->samples;
    }
    frames.offsets.push_back(at);
    if (at + frame->size <= payload.size()) {
      ++frames.completeFrames;
    }
    at += frame->size;
  }
  return frames;
}

}  // namespace

std::optional<PacketFrames> Ac3PacketFrames(std::span<const std::uint8_t> payload,
                                            std::optional<std::size_t> firstFrame) {
  return Walk(payload, Ac3FrameHeader, kAC3SamplesPerFrame, firstFrame);
}

std::optional<PacketFrames> DtsPacketFrames(std::span<const std::uint8_t> payload,
                                            std::optional<std::size_t> firstFrame) {
  return Walk(payload, DtsCoreHeader, kDTSSamplesPerFrame, firstFrame);
}

std::optional<PacketFrames> MpaPacketFrames(std::span<const std::uint8_t> payload) {
  return Walk(payload, MpaFrameHeader, 0, std::nullopt);
}

std::optional<std::size_t> FirstAccessUnit(std::span<const std::uint8_t> privateHeader) {
  if (privateHeader.size() < 3 || privateHeader[0] == 0) {
    return std::nullopt;
  }
  // Counted from the pointer's last byte: 1 is the payload's first byte.
  const std::size_t pointer = std::size_t{privateHeader[1]} << 8 | privateHeader[2];
  if (pointer == 0) {
    return std::nullopt;
  }
  return pointer - 1;
}

}  // namespace tarvella

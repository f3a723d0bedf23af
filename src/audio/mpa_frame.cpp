// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/mpa_frame.h"

#include <array>
#include <cstddef>

namespace tarvella {
namespace {

// Rows by version (MPEG-1, MPEG-2, MPEG-2.5, reserved), columns by the 2-bit index.
constexpr std::array<std::array<std::uint16_t, 4>, 4> kSampleRates{{
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
}};

// kbit/s by the 4-bit index; 0 is free format, 15 is not allowed.
constexpr std::array<std::array<std::int16_t, 16>, 6> kBitRates{{
    // MPEG-1 Layer I
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
    // MPEG-1 Layer II
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
    // MPEG-1 Layer III
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
    // MPEG-2 and MPEG-2.5 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
    // MPEG-2 and MPEG-2.5 Layers II and III
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
    // reserved version or layer
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
}};

// Extracts `width` bits whose lowest is `lowestBit`. For the header FFFB9064 hex, Bits(header, 19,
// 2) is 3 (MPEG-1), Bits(header, 17, 2) is 1 (Layer III) and Bits(header, 12, 4) is 9.
constexpr std::uint32_t Bits(std::uint32_t header, int lowestBit, int width) {
  return (header >> lowestBit) & ((1u << width) - 1u);
}

// Maps the header's version code to the enum; code 1 is the reserved one and falls to the default.
constexpr MPAVersion VersionFromCode(std::uint32_t code) {
  switch (code) {
    case 3:
      return MPAVersion::Mpeg1;
    case 2:
      return MPAVersion::Mpeg2;
    case 0:
      return MPAVersion::Mpeg25;
    default:
      return MPAVersion::Reserved;
  }
}

// Code 0 is the reserved layer and falls to the default.
constexpr MPALayer LayerFromCode(std::uint32_t code) {
  switch (code) {
    case 3:
      return MPALayer::LayerI;
    case 2:
      return MPALayer::LayerII;
    case 1:
      return MPALayer::LayerIII;
    default:
      return MPALayer::Reserved;
  }
}

std::size_t BitRateRow(MPAVersion version, MPALayer layer) {
  if (version == MPAVersion::Reserved || layer == MPALayer::Reserved) {
    return 5;
  }
  if (version == MPAVersion::Mpeg1) {
    return static_cast<std::size_t>(layer);
  }
  return layer == MPALayer::LayerI ? 3 : 4;
}

bool IsMpeg1(const TMPAFrame& frame) {
  return frame.version == MPAVersion::Mpeg1;
}

}  // namespace

TMPAFrame TMPAFrameParser::Decode(std::uint32_t header) {
  TMPAFrame frame;
  frame.header = header;
  frame.version = VersionFromCode(Bits(header, 19, 2));
  frame.layer = LayerFromCode(Bits(header, 17, 2));
  frame.crcProtected = Bits(header, 16, 1) == 0;
  frame.bitRate = kBitRates[BitRateRow(frame.version, frame.layer)][Bits(header, 12, 4)];
  // The version's enum value selects the rate row, so Reserved (3) reads the all-zero row, and
  // column 3 is 0 in every row; either leaves the frame invalid.
  frame.sampleRate = kSampleRates[static_cast<std::size_t>(frame.version)][Bits(header, 10, 2)];
  frame.padding = Bits(header, 9, 1) != 0;
  frame.privateBit = Bits(header, 8, 1) != 0;
  frame.channelMode = static_cast<MPAChannelMode>(Bits(header, 6, 2));
  frame.copyright = Bits(header, 3, 1) != 0;
  frame.original = Bits(header, 2, 1) != 0;
  frame.emphasis = static_cast<std::uint8_t>(Bits(header, 0, 2));
  // Free format (bit rate 0) still counts as valid; only its length is unknown.
  frame.valid = frame.sampleRate != 0 && frame.bitRate != -1;
  return frame;
}

int TMPAFrame::FrameLength() const {
  // A free-format frame says nothing about its length; only the distance to the next header
  // would tell.
  if (!valid || bitRate <= 0 || version == MPAVersion::Reserved || layer == MPALayer::Reserved) {
    return 0;
  }
  const int pad = padding ? 1 : 0;
  switch (layer) {
    case MPALayer::LayerI:
      return (12000 * bitRate / sampleRate + pad) * 4;
    case MPALayer::LayerII:
      return 144000 * bitRate / sampleRate + pad;
    case MPALayer::LayerIII:
      // MPEG-2 and MPEG-2.5 Layer III frames carry 576 samples, half of MPEG-1's, so the factor
      // halves. For MPEG-1, 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with
      // padding.
      return (IsMpeg1(*this) ? 144000 : 72000) * bitRate / sampleRate + pad;
    case MPALayer::Reserved:
      break;
  }
  return 0;
}

int TMPAFrame::SamplesPerFrame() const {
  // Neither `valid` nor the sample rate is checked, so an invalid frame with a known version and
  // layer still gets its sample count.
  if (version == MPAVersion::Reserved) {
    return 0;
  }
  switch (layer) {
    case MPALayer::LayerI:
      return 384;
    case MPALayer::LayerII:
      return 1152;
    case MPALayer::LayerIII:
      return IsMpeg1(*this) ? 1152 : 576;
    case MPALayer::Reserved:
      break;
  }
  return 0;
}

int MPAInfoTagOffset(const TMPAFrame& frame) {
  if (frame.layer == MPALayer::LayerIII) {
    const bool mono = frame.channelMode == MPAChannelMode::Mono;
    if (IsMpeg1(frame)) {
      return mono ? 17 : 32;
    }
    return mono ? 9 : 17;
  }
  // A reserved layer also lands here.
  return IsMpeg1(frame) ? 17 : 9;
}

int MPAChannelCount(MPAChannelMode mode) {
  return mode == MPAChannelMode::Mono ? 1 : 2;
}

}  // namespace tarvella

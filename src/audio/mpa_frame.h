// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tarvella {

// MPEG audio version as numbered here (not the header's own 2-bit code, which counts the other
// way round and puts MPEG-2.5 at 0).
enum class MPAVersion : std::uint8_t { Mpeg1 = 0, Mpeg2 = 1, Mpeg25 = 2, Reserved = 3 };

// Layer as numbered here (the header's 2-bit code counts down from 3 = Layer I).
enum class MPALayer : std::uint8_t { LayerI = 0, LayerII = 1, LayerIII = 2, Reserved = 3 };

// Channel mode, header bits 7-6.
enum class MPAChannelMode : std::uint8_t { Stereo = 0, JointStereo = 1, DualChannel = 2, Mono = 3 };

// One decoded MPEG-1/MPEG-2/MPEG-2.5 audio frame header.
struct TMPAFrame {
  MPAVersion version = MPAVersion::Reserved;
  MPALayer layer = MPALayer::Reserved;
  MPAChannelMode channelMode = MPAChannelMode::Stereo;
  bool crcProtected = false;     // the protection bit is 0: a 16-bit CRC follows the header
  std::int16_t bitRate = -1;     // kbit/s; 0 = free format, -1 = the index is not allowed
  std::uint16_t sampleRate = 0;  // Hz; 0 = reserved index or version
  bool valid = false;            // a usable sample rate and a bit rate that is not -1
  bool padding = false;
  bool privateBit = false;
  bool copyright = false;
  bool original = false;
  std::uint8_t emphasis = 0;  // bits 1-0
  std::uint32_t header = 0;   // the four header bytes as read, big-endian

  // Bytes from the first header byte to the next frame's; 0 when it cannot be known (a free
  // format bit rate, a reserved layer or version, an invalid header).
  int FrameLength() const;

  // Audio samples per channel the frame carries; 0 for a reserved layer or version.
  int SamplesPerFrame() const;
};

// Decodes the 32-bit header window (first byte most significant). Does not check the sync bits:
// the window is only decoded once it holds them.
class TMPAFrameParser {
 public:
  static TMPAFrame Decode(std::uint32_t header);
};

// What the frame after the header of a Xing or Info frame says it is.
enum class MPAInfoTag : std::uint8_t { Xing = 0, Info = 1 };

// The first frame of a file when it carries no audio but a Xing ("Xing", variable bit rate) or
// Info ("Info", constant bit rate) tag that an encoder puts there.
struct TMPAInfoFrame : TMPAFrame {
  MPAInfoTag tag = MPAInfoTag::Xing;
};

// The info frame with the bytes that follow its header, where the encoder's own extension (the
// LAME tag with the encoder delay and padding) lives; nothing of it is read yet.
struct TMPALameFrame : TMPAInfoFrame {
  std::vector<std::uint8_t> payload;
};

// Offset, from the first byte after the header, at which a Xing or Info tag stands in a frame
// like this one. In Layer III the tag follows the side information, whose size depends on the
// version and on mono or not. Encoders do not tag Layers I and II; a tag there is looked for at
// 17 (MPEG-1) or 9 (MPEG-2 and MPEG-2.5).
int MPAInfoTagOffset(const TMPAFrame& frame);

// 1 for mono, 2 for every other mode (dual channel counts as two).
int MPAChannelCount(MPAChannelMode mode);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/elementary_headers.h"

#include "media/byte_reader.h"

namespace tarvella {

namespace {

constexpr std::size_t kSequenceHeaderBytes = 12;  // start code to the end of bit_rate_value
constexpr std::size_t kLpcmPrivateHeaderBytes = 6;
constexpr std::uint32_t kSequenceHeaderCode = 0x000001B3;

}  // namespace

// AC-3 and DTS carry 3 bytes, LPCM 6; any other class none.
std::size_t PrivateHeaderSize(StreamClass streamClass) {
  switch (streamClass) {
    case StreamClass::Ac3:
    case StreamClass::Dts:
      return 3;
    case StreamClass::Lpcm:
      return kLpcmPrivateHeaderBytes;
    default:
      return 0;
  }
}

std::optional<SequenceHeaderFields> ReadSequenceHeader(std::span<const std::uint8_t> payload) {
  ByteReader reader(payload);
  // The size check comes first, so the reader never runs past a short payload.
  if (payload.size() < kSequenceHeaderBytes || reader.U32() != kSequenceHeaderCode) {
    return std::nullopt;
  }
  SequenceHeaderFields fields;
  // 12 bits of width, 12 of height, 4 of aspect ratio, 4 of frame rate.
  const std::uint32_t sizes = reader.U32();
  // Example: bytes 2D 02 40 23 give width 720, height 576 and aspect code 2; the frame rate code
  // is not read.
  fields.width = static_cast<int>(sizes >> 20);
  fields.height = static_cast<int>((sizes >> 8) & 0xFFF);
  fields.aspectRatioCode = static_cast<int>((sizes >> 4) & 0x03);
  // 18 bits: all of bytes 8 and 9, the top two bits of byte 10.
  const std::int64_t bitRateHigh = reader.U16();
  const std::int64_t bitRateValue = bitRateHigh << 2 | reader.U8() >> 6;
  // A bit_rate_value of 25000 gives 10,000,000 bits per second.
  fields.bitRate = bitRateValue * 400;
  return fields;
}

std::optional<LpcmPrivateHeader> ReadLpcmPrivateHeader(std::span<const std::uint8_t> header) {
  if (header.size() < kLpcmPrivateHeaderBytes) {
    return std::nullopt;
  }
  static constexpr int kBitsByCode[] = {16, 20, 24, 0};
  // Starts past the frame count and first access unit pointer.
  ByteReader reader(header, 3);
  const std::uint8_t flags = reader.U8();
  const std::uint8_t format = reader.U8();
  const std::uint8_t dynamicRange = reader.U8();
  LpcmPrivateHeader lpcm;
  lpcm.emphasis = (flags & 0x80) != 0;
  lpcm.mute = (flags & 0x40) != 0;
  // Bit code 3 gives 0 bits, and rate codes 2 and 3 give a rate of 0.
  lpcm.format.bitsPerSample = kBitsByCode[format >> 6];
  const int rateCode = (format >> 4) & 0x03;
  lpcm.format.sampleRate = rateCode == 0 ? 48000 : rateCode == 1 ? 96000 : 0;
  // The low three bits hold the channel count minus one: 0 to 7 give 1 to 8.
  lpcm.format.channels = (format & 0x07) + 1;
  // The top three bits go to X, the low five to Y.
  lpcm.dynamicRangeX = dynamicRange >> 5;
  lpcm.dynamicRangeY = dynamicRange & 0x1F;
  return lpcm;
}

}  // namespace tarvella

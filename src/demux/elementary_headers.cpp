#include "demux/elementary_headers.h"

namespace tarvella {

namespace {

constexpr std::size_t kSequenceHeaderBytes = 12;  // start code to the end of bit_rate_value
constexpr std::size_t kLpcmPrivateHeaderBytes = 6;

}  // namespace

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
  if (payload.size() < kSequenceHeaderBytes || payload[0] != 0 || payload[1] != 0 ||
      payload[2] != 1 || payload[3] != 0xB3) {
    return std::nullopt;
  }
  SequenceHeaderFields fields;
  fields.width = payload[4] << 4 | payload[5] >> 4;
  fields.height = (payload[5] & 0x0F) << 8 | payload[6];
  fields.aspectRatioCode = (payload[7] >> 4) & 0x03;
  // 18 bits: all of bytes 8 and 9, the top two bits of byte 10.
  const std::int64_t bitRateValue =
      std::int64_t{payload[8]} << 10 | std::int64_t{payload[9]} << 2 | payload[10] >> 6;
  fields.bitRate = bitRateValue * 400;
  return fields;
}

std::optional<LpcmPrivateHeader> ReadLpcmPrivateHeader(std::span<const std::uint8_t> header) {
  if (header.size() < kLpcmPrivateHeaderBytes) {
    return std::nullopt;
  }
  static constexpr int kBitsByCode[] = {16, 20, 24, 0};
  const std::uint8_t flags = header[3];
  const std::uint8_t format = header[4];
  LpcmPrivateHeader lpcm;
  lpcm.emphasis = (flags & 0x80) != 0;
  lpcm.mute = (flags & 0x40) != 0;
  lpcm.format.bitsPerSample = kBitsByCode[format >> 6];
  const int rateCode = (format >> 4) & 0x03;
  lpcm.format.sampleRate = rateCode == 0 ? 48000 : rateCode == 1 ? 96000 : 0;
  lpcm.format.channels = (format & 0x07) + 1;
  lpcm.dynamicRangeX = header[5] >> 5;
  lpcm.dynamicRangeY = header[5] & 0x1F;
  return lpcm;
}

}  // namespace tarvella

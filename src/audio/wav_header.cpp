// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/wav_header.h"

#include <algorithm>
#include <limits>

#include "media/little_endian.h"

namespace tarvella {

namespace {

// Writes fields one after another into the 44-byte array, advancing at_ by each width; the caller
// must write them in file order and no more than 44 bytes in all.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::array<std::uint8_t, WavHeader::kSize>& bytes) : bytes_(bytes) {}

  // Ids are copied byte for byte, with no change of byte order.
  void Id(const WavHeader::ChunkId& id) {
    for (char c : id) {
      bytes_[at_++] = static_cast<std::uint8_t>(c);
    }
  }
  void U16(std::uint16_t value) { Put(value, 2); }
  void U32(std::uint32_t value) { Put(value, 4); }

 private:
  void Put(std::uint32_t value, std::size_t width) {
    StoreLittleEndian(std::span(bytes_).subspan(at_), value, width);
    at_ += width;
  }

  std::array<std::uint8_t, WavHeader::kSize>& bytes_;
  std::size_t at_ = 0;
};

// Chunk ids are four characters as they stand in the file.
WavHeader::ChunkId ReadChunkId(LittleEndianReader& in) {
  const auto bytes = in.Bytes<4>();
  WavHeader::ChunkId id{};
  std::copy(bytes.begin(), bytes.end(), id.begin());
  return id;
}

// Clamps to the largest 32-bit value instead of wrapping: a 5 GiB size becomes FFFFFFFF hex.
std::uint32_t Saturated(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

// The field order fixes the offsets, so the data size lands at byte 40, in the last 4 of the 44
// bytes.
std::array<std::uint8_t, WavHeader::kSize> WavHeader::Encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  LittleEndianWriter out(bytes);
  out.Id(riffId);
  out.U32(riffSize);
  out.Id(waveId);
  out.Id(formatId);
  out.U32(formatSize);
  out.U16(formatTag);
  out.U16(channels);
  out.U32(sampleRate);
  out.U32(byteRate);
  out.U16(blockAlign);
  out.U16(bitsPerSample);
  out.Id(dataId);
  out.U32(dataSize);
  return bytes;
}

// Reads in the same order Encode writes, so Decode(Encode(h)) equals h.
WavHeader WavHeader::Decode(std::span<const std::uint8_t, kSize> bytes) {
  LittleEndianReader in(bytes);
  WavHeader header;
  header.riffId = ReadChunkId(in);
  header.riffSize = in.U32();
  header.waveId = ReadChunkId(in);
  header.formatId = ReadChunkId(in);
  header.formatSize = in.U32();
  header.formatTag = in.U16();
  header.channels = in.U16();
  header.sampleRate = in.U32();
  header.byteRate = in.U32();
  header.blockAlign = in.U16();
  header.bitsPerSample = in.U16();
  header.dataId = ReadChunkId(in);
  header.dataSize = in.U32();
  return header;
}

WavHeader PcmWavHeader(int channels, int sampleRate, int bitsPerSample, int blockAlign,
                       std::uint64_t dataBytes) {
  WavHeader header;
  header.riffId = ChunkIdOf("RIFF");
  // 36 is the 44-byte header less the 8 bytes of the RIFF id and size field; the sum is formed in
  // 64 bits before clamping.
  header.riffSize = Saturated(dataBytes + 36);
  header.waveId = ChunkIdOf("WAVE");
  header.formatId = ChunkIdOf("fmt ");
  header.formatSize = 16;
  header.formatTag = 1;
  // The casts keep only the low 16 or 32 bits, so each argument must already fit its field.
  header.channels = static_cast<std::uint16_t>(channels);
  header.sampleRate = static_cast<std::uint32_t>(sampleRate);
  header.byteRate = static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(blockAlign);
  header.blockAlign = static_cast<std::uint16_t>(blockAlign);
  header.bitsPerSample = static_cast<std::uint16_t>(bitsPerSample);
  header.dataId = ChunkIdOf("data");
  header.dataSize = Saturated(dataBytes);
  return header;
}

}  // namespace tarvella

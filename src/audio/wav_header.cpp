#include "audio/wav_header.h"

#include <algorithm>
#include <limits>

#include "media/little_endian.h"

namespace tarvella {

namespace {

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::array<std::uint8_t, WavHeader::kSize>& bytes) : bytes_(bytes) {}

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

class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::span<const std::uint8_t, WavHeader::kSize> bytes)
      : bytes_(bytes) {}

  WavHeader::ChunkId Id() {
    WavHeader::ChunkId id{};
    for (char& c : id) {
      c = static_cast<char>(bytes_[at_++]);
    }
    return id;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Get(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Get(4)); }

 private:
  std::uint64_t Get(std::size_t width) {
    const std::uint64_t value = LoadLittleEndian(bytes_.subspan(at_), width);
    at_ += width;
    return value;
  }

  std::span<const std::uint8_t, WavHeader::kSize> bytes_;
  std::size_t at_ = 0;
};

std::uint32_t Saturated(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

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

WavHeader WavHeader::Decode(std::span<const std::uint8_t, kSize> bytes) {
  LittleEndianReader in(bytes);
  WavHeader header;
  header.riffId = in.Id();
  header.riffSize = in.U32();
  header.waveId = in.Id();
  header.formatId = in.Id();
  header.formatSize = in.U32();
  header.formatTag = in.U16();
  header.channels = in.U16();
  header.sampleRate = in.U32();
  header.byteRate = in.U32();
  header.blockAlign = in.U16();
  header.bitsPerSample = in.U16();
  header.dataId = in.Id();
  header.dataSize = in.U32();
  return header;
}

WavHeader PcmWavHeader(int channels, int sampleRate, int bitsPerSample, int blockAlign,
                       std::uint64_t dataBytes) {
  WavHeader header;
  header.riffId = ChunkIdOf("RIFF");
  header.riffSize = Saturated(dataBytes + 36);
  header.waveId = ChunkIdOf("WAVE");
  header.formatId = ChunkIdOf("fmt ");
  header.formatSize = 16;
  header.formatTag = 1;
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

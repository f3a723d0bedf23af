// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvella {

// The 44-byte header of a plain PCM WAV file: the RIFF header, a 16-byte
// format chunk and the header of the data chunk, all little-endian. It is
// what the WAV conversion writes and what reading a WAV file gives back,
// whatever other chunks the file holds.
struct WavHeader {
  static constexpr std::size_t kSize = 44;
  using ChunkId = std::array<char, 4>;

  ChunkId riffId{};              // "RIFF"
  std::uint32_t riffSize = 0;    // bytes after this field: data size + 36
  ChunkId waveId{};              // "WAVE"
  ChunkId formatId{};            // "fmt "
  std::uint32_t formatSize = 0;  // size of the format chunk: 16 as written
  std::uint16_t formatTag = 0;   // 1: integer PCM
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;     // sample periods per second
  std::uint32_t byteRate = 0;       // sample rate x block align
  std::uint16_t blockAlign = 0;     // bytes of one sample period of every channel
  std::uint16_t bitsPerSample = 0;  // bits of one sample
  ChunkId dataId{};                 // "data"
  std::uint32_t dataSize = 0;       // bytes of sample data

  std::array<std::uint8_t, kSize> Encode() const;
  static WavHeader Decode(std::span<const std::uint8_t, kSize> bytes);

  friend bool operator==(const WavHeader&, const WavHeader&) = default;
};

// The header of integer PCM data of `dataBytes` bytes. Sizes beyond what the
// 32-bit fields hold are written as their largest value rather than wrapped.
WavHeader PcmWavHeader(int channels, int sampleRate, int bitsPerSample, int blockAlign,
                       std::uint64_t dataBytes);

// A chunk id from its four characters.
constexpr WavHeader::ChunkId ChunkIdOf(const char (&text)[5]) {
  return {text[0], text[1], text[2], text[3]};
}

}  // namespace tarvella

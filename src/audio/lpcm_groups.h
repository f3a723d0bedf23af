// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvella {

// How the sample bytes of a DVD LPCM stream are packed, and what a WAV file
// needs of them.
enum class LpcmPacking {
  // 16-bit samples, big-endian: each sample's two bytes swap.
  Swap16,
  // 24-bit: two sample periods per group, first the high and middle bytes
  // of every sample (period 0 channels 0..n-1, then period 1), then their
  // low bytes in the same order.
  Dvd24,
  // 20-bit: as 24-bit, but the low parts are 4-bit nibbles, two to a byte,
  // the high nibble first. The WAV gets 24-bit samples with the nibble in
  // the high half of the low byte.
  Dvd20,
};

// One group of the .pcm file: the smallest run of bytes that reorders on its
// own, and what it becomes in the WAV data.
struct LpcmGroupLayout {
  LpcmPacking packing = LpcmPacking::Swap16;
  int channels = 0;
  std::size_t pcmBytes = 0;  // bytes of one group in the .pcm file
  std::size_t wavBytes = 0;  // bytes of the same group in the WAV data
  int wavBitsPerSample = 0;  // 16 or 24

  // Bytes of one sample period of every channel in the WAV data.
  int WavBlockAlign() const { return channels * wavBitsPerSample / 8; }

  // The bytes a .pcm file must hold a multiple of to decode on its own:
  // whole groups, and for 16-bit streams whole sample periods, so that no
  // channel of the next file starts in the wrong place.
  std::size_t WholeRunBytes() const {
    return packing == LpcmPacking::Swap16 ? 2 * static_cast<std::size_t>(channels) : pcmBytes;
  }
};

// The layout of an LPCM stream of `bitsPerSample` (16, 20 or 24) and
// `channels` (1 to 8); none for the reserved quantization or a channel count
// a DVD cannot carry. Mono and stereo 16-bit streams swap sample by sample,
// every other stream one sample period (16-bit) or two (20, 24-bit) at a
// time, so a trailing partial group is a partial period.
std::optional<LpcmGroupLayout> LpcmLayoutOf(int bitsPerSample, int channels);

// Turns one group of `layout.pcmBytes` bytes at `pcm` into
// `layout.wavBytes` little-endian WAV bytes at `wav`. The two may start at
// the same address: the group is read whole before it is written.
void ReorderLpcmGroup(const LpcmGroupLayout& layout, const std::uint8_t* pcm, std::uint8_t* wav);

}  // namespace tarvella

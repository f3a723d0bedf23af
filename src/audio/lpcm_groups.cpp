// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/lpcm_groups.h"

#include <array>
#include <cstring>

namespace tarvella {

namespace {

// Two sample periods of eight 24-bit channels.
constexpr std::size_t kLargestGroup = 2 * 8 * 3;

void SwapSamples(std::size_t bytes, const std::uint8_t* pcm, std::uint8_t* wav) {
  for (std::size_t at = 0; at + 1 < bytes; at += 2) {
    const std::uint8_t high = pcm[at];
    wav[at] = pcm[at + 1];
    wav[at + 1] = high;
  }
}

// The 2n samples of a 20- or 24-bit group: sample k has its high and middle
// bytes at 2k and 2k + 1 and its low part after the 4n high and middle bytes.
void Unpack(const LpcmGroupLayout& layout, const std::uint8_t* group, std::uint8_t* wav) {
  const std::size_t samples = 2 * static_cast<std::size_t>(layout.channels);
  const std::uint8_t* low = group + 2 * samples;
  for (std::size_t k = 0; k < samples; ++k) {
    std::uint8_t lowByte = 0;
    if (layout.packing == LpcmPacking::Dvd24) {
      lowByte = low[k];
    } else {
      const std::uint8_t nibbles = low[k / 2];
      lowByte = static_cast<std::uint8_t>(k % 2 == 0 ? nibbles & 0xF0 : nibbles << 4);
    }
    wav[3 * k] = lowByte;
    wav[3 * k + 1] = group[2 * k + 1];
    wav[3 * k + 2] = group[2 * k];
  }
}

}  // namespace

std::optional<LpcmGroupLayout> LpcmLayoutOf(int bitsPerSample, int channels) {
  if (channels < 1 || channels > 8) {
    return std::nullopt;
  }
  const auto n = static_cast<std::size_t>(channels);
  switch (bitsPerSample) {
    case 16: {
      const std::size_t bytes = channels <= 2 ? 2 : 2 * n;
      return LpcmGroupLayout{LpcmPacking::Swap16, channels, bytes, bytes, 16};
    }
    case 20:
      return LpcmGroupLayout{LpcmPacking::Dvd20, channels, 5 * n, 6 * n, 24};
    case 24:
      return LpcmGroupLayout{LpcmPacking::Dvd24, channels, 6 * n, 6 * n, 24};
    default:
      return std::nullopt;
  }
}

void ReorderLpcmGroup(const LpcmGroupLayout& layout, const std::uint8_t* pcm, std::uint8_t* wav) {
  if (layout.packing == LpcmPacking::Swap16) {
    SwapSamples(layout.pcmBytes, pcm, wav);
    return;
  }
  std::array<std::uint8_t, kLargestGroup> group{};
  std::memcpy(group.data(), pcm, layout.pcmBytes);
  Unpack(layout, group.data(), wav);
}

}  // namespace tarvella

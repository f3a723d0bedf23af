#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvella {

// Reading fields back out of a header image (VMGI_MAT, VTSI_MAT). The images
// have a fixed size, but the record index comes from a caller, so every
// access is checked and an index outside the image gives zeros.

inline std::uint16_t ImageWord(std::span<const std::uint8_t> image, std::size_t offset) {
  if (offset + 2 > image.size()) {
    return 0;
  }
  return static_cast<std::uint16_t>((image[offset] << 8) | image[offset + 1]);
}

// The two video attribute bytes as the attribute decoders take them: the
// first byte in the low half.
inline std::uint16_t ImageLittleEndianWord(std::span<const std::uint8_t> image,
                                           std::size_t offset) {
  if (offset + 2 > image.size()) {
    return 0;
  }
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

template <std::size_t N>
std::array<std::uint8_t, N> ImageRecord(std::span<const std::uint8_t> image, std::size_t offset) {
  std::array<std::uint8_t, N> record{};
  if (offset + N <= image.size()) {
    for (std::size_t i = 0; i < N; ++i) {
      record[i] = image[offset + i];
    }
  }
  return record;
}

// Record `index` of an array of `count` records of N bytes at `offset`.
template <std::size_t N>
std::array<std::uint8_t, N> ImageArrayRecord(std::span<const std::uint8_t> image,
                                             std::size_t offset, int count, int index) {
  if (index < 0 || index >= count) {
    return {};
  }
  return ImageRecord<N>(image, offset + static_cast<std::size_t>(index) * N);
}

}  // namespace tarvella

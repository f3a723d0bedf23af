// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tarvella {

// The fields of a Windows bitmap's file and info headers that rewriting its
// pixels needs, with the two zero shorthands resolved.
struct BitmapHeader {
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows top-down
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  // 0 in the file means "the rest of the file after the pixel data offset".
  std::uint64_t imageSize = 0;
  // 0 in the file means the full palette of the bit count (1 << bit count).
  std::uint32_t colourCount = 0;
};

// Reads the 54 header bytes of `file`, a whole bitmap file; nothing when they
// are missing or the file does not start with "BM".
std::optional<BitmapHeader> ReadBitmapHeader(std::span<const std::uint8_t> file);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/little_endian.h"

namespace tarvella::bmp {

// The Windows bitmap file header (14 bytes) and the 40-byte info header that
// follows it; numbers little-endian, offsets from the start of the file.
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
inline constexpr std::size_t kPaletteEntrySize = 4;  // blue, green, red, 0

inline constexpr std::uint16_t kSignature = 0x4D42;  // "BM"

inline constexpr std::size_t kSignatureAt = 0;
inline constexpr std::size_t kFileSizeAt = 2;
inline constexpr std::size_t kPixelOffsetAt = 10;
inline constexpr std::size_t kInfoSizeAt = 14;
inline constexpr std::size_t kWidthAt = 18;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kPlanesAt = 26;
inline constexpr std::size_t kBitCountAt = 28;
inline constexpr std::size_t kCompressionAt = 30;
inline constexpr std::size_t kImageSizeAt = 34;
inline constexpr std::size_t kColoursUsedAt = 46;
inline constexpr std::size_t kColoursImportantAt = 50;

inline constexpr std::uint32_t kUncompressed = 0;
inline constexpr std::uint32_t kRle8 = 1;

// Every row of uncompressed pixels is padded to a multiple of four bytes.
constexpr std::size_t RowStride(std::size_t width, std::size_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// Stores a header field of `width` bytes at offset `at` of a bitmap's bytes.
inline void StoreField(std::span<std::uint8_t> bytes, std::size_t at, std::uint64_t value,
                       std::size_t width) {
  StoreLittleEndian(bytes.subspan(at, width), value, width);
}

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The key colours a subpicture's pixel values are drawn in: 0 background
// white, 1 pattern black, 2 emphasis 1 red, 3 emphasis 2 blue.
inline constexpr std::array<Colour, 4> kKeyColours = {Colour{255, 255, 255}, Colour{0, 0, 0},
                                                      Colour{255, 0, 0}, Colour{0, 0, 255}};

}  // namespace tarvella::bmp

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tarvella {

enum class RleCompressionResult {
  Compressed,        // the destination holds the RLE8 bitmap
  CopiedUnchanged,   // the source was compressed already and was copied as it is
  SourceUnreadable,  // missing, not a regular file, too large or not readable
  Malformed,         // not a bitmap, or its headers do not fit its bytes
  Unsupported,       // a bitmap, but not bottom-up 4 or 8 bits a pixel
  WriteFailed,       // the destination could not be written
};

// What compressing a bitmap held in memory gave: with Compressed and
// CopiedUnchanged, the bytes of the bitmap to write.
struct RleCompressedBytes {
  RleCompressionResult result = RleCompressionResult::Malformed;
  std::vector<std::uint8_t> bytes;
};

// A compressed bitmap: the source's headers and palette (everything before
// its pixel data, `colourCount` palette entries) with the fields of the RLE8
// pixel data `encoded`, followed by that data.
std::vector<std::uint8_t> Rle8Bitmap(std::span<const std::uint8_t> headersAndPalette,
                                     std::uint32_t colourCount,
                                     std::span<const std::uint8_t> encoded);

// The RLE8 form of a bitmap's bytes, as CompressBitmapRLE writes it; never
// SourceUnreadable or WriteFailed.
RleCompressedBytes CompressBitmapBytesRLE(std::span<const std::uint8_t> file);

// Rewrites a 4-bit or 8-bit uncompressed Windows bitmap with RLE8 pixel data
// (8 bits a pixel, same palette and pixel data offset). Source and
// destination may be the same file. Only Compressed and CopiedUnchanged
// touch the destination, and it is never left half written.
RleCompressionResult CompressBitmapRLE(const std::filesystem::path& source,
                                       const std::filesystem::path& destination);

}  // namespace tarvella

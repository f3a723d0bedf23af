// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "subpic/bmp_layout.h"
#include "subpic/indexed_picture.h"

namespace tarvella::testing {

// An uncompressed 8-bit bitmap of `picture` as other programs write them:
// `paletteEntries` colours (the key colours first, then greys) right after the
// 54 header bytes, `colourCountField` in the header (0: "all 256"), rows
// bottom-up padded to four bytes.
inline std::vector<std::uint8_t> EightBitBitmap(const IndexedPicture& picture,
                                                std::uint32_t paletteEntries,
                                                std::uint32_t colourCountField) {
  const std::size_t stride = bmp::RowStride(static_cast<std::size_t>(picture.width), 8);
  const std::size_t offset = bmp::kHeadersSize + paletteEntries * bmp::kPaletteEntrySize;
  const std::size_t imageSize = stride * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t> bytes(offset + imageSize, 0);
  const auto store = [&bytes](std::size_t at, std::uint64_t value, std::size_t width) {
    bmp::StoreField(bytes, at, value, width);
  };
  store(bmp::kSignatureAt, bmp::kSignature, 2);
  store(bmp::kFileSizeAt, bytes.size(), 4);
  store(bmp::kPixelOffsetAt, offset, 4);
  store(bmp::kInfoSizeAt, bmp::kInfoHeaderSize, 4);
  store(bmp::kWidthAt, static_cast<std::uint32_t>(picture.width), 4);
  store(bmp::kHeightAt, static_cast<std::uint32_t>(picture.height), 4);
  store(bmp::kPlanesAt, 1, 2);
  store(bmp::kBitCountAt, 8, 2);
  store(bmp::kImageSizeAt, imageSize, 4);
  store(bmp::kColoursUsedAt, colourCountField, 4);
  for (std::uint32_t index = 0; index < paletteEntries; ++index) {
    const std::size_t at = bmp::kHeadersSize + index * bmp::kPaletteEntrySize;
    const bmp::Colour colour =
        index < bmp::kKeyColours.size()
            ? bmp::kKeyColours[index]
            : bmp::Colour{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index),
                          static_cast<std::uint8_t>(index)};
    bytes[at] = colour.blue;
    bytes[at + 1] = colour.green;
    bytes[at + 2] = colour.red;
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = offset + static_cast<std::size_t>(picture.height - 1 - y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      bytes[row + static_cast<std::size_t>(x)] = picture.At(x, y);
    }
  }
  return bytes;
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/bitmap_header.h"

#include "media/little_endian.h"
#include "subpic/bmp_layout.h"

namespace tarvella {

namespace {

// Only palette bitmaps name a colour count that 1 << bit count can stand for.
constexpr std::uint16_t kLargestPaletteBitCount = 8;

std::uint32_t FullPalette(std::uint16_t bitCount) {
  return bitCount <= kLargestPaletteBitCount ? 1U << bitCount : 0;
}

}  // namespace

std::optional<BitmapHeader> ReadBitmapHeader(std::span<const std::uint8_t> file) {
  LittleEndianReader reader(file);
  const std::uint16_t signature = reader.At(bmp::kSignatureAt).U16();
  BitmapHeader header;
  header.pixelOffset = reader.At(bmp::kPixelOffsetAt).U32();
  header.infoSize = reader.At(bmp::kInfoSizeAt).U32();
  header.width = static_cast<std::int32_t>(reader.At(bmp::kWidthAt).U32());
  header.height = static_cast<std::int32_t>(reader.At(bmp::kHeightAt).U32());
  header.bitCount = reader.At(bmp::kBitCountAt).U16();
  header.compression = reader.At(bmp::kCompressionAt).U32();
  header.imageSize = reader.At(bmp::kImageSizeAt).U32();
  header.colourCount = reader.At(bmp::kColoursUsedAt).U32();
  // The last field of the info header: all 54 header bytes must be there.
  reader.At(bmp::kColoursImportantAt).U32();
  if (reader.Overrun() || signature != bmp::kSignature) {
    return std::nullopt;
  }
  if (header.imageSize == 0 && header.pixelOffset <= file.size()) {
    header.imageSize = file.size() - header.pixelOffset;
  }
  if (header.colourCount == 0) {
    header.colourCount = FullPalette(header.bitCount);
  }
  return header;
}

}  // namespace tarvella

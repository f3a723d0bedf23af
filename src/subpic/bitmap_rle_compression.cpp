// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/bitmap_rle_compression.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "subpic/bitmap_header.h"
#include "subpic/bmp_layout.h"
#include "subpic/rle8.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

// A frame bitmap is a few hundred kilobytes; anything far larger is not one.
constexpr std::uint64_t kLargestSource = 64ULL << 20;
constexpr std::uint16_t kOutputBitCount = 8;

bool IsSupported(const BitmapHeader& header) {
  // RLE data is always stored bottom-up, so a top-down source cannot keep its rows.
  return header.infoSize >= bmp::kInfoHeaderSize &&
         (header.bitCount == 4 || header.bitCount == 8) && header.height > 0;
}

std::size_t StrideOf(const BitmapHeader& header) {
  return bmp::RowStride(static_cast<std::size_t>(header.width), header.bitCount);
}

// The palette must lie between the headers and the pixels, and every row
// must lie within the image size and the file.
bool FitsItsBytes(const BitmapHeader& header, std::size_t fileSize) {
  if (header.width <= 0 || header.colourCount > (1U << header.bitCount)) {
    return false;
  }
  const std::uint64_t paletteEnd = std::uint64_t{bmp::kFileHeaderSize} + header.infoSize +
                                   std::uint64_t{header.colourCount} * bmp::kPaletteEntrySize;
  if (paletteEnd > header.pixelOffset || header.pixelOffset > fileSize) {
    return false;
  }
  const std::uint64_t rowBytes =
      std::uint64_t{StrideOf(header)} * static_cast<std::uint64_t>(header.height);
  return rowBytes <= header.imageSize && rowBytes <= fileSize - header.pixelOffset;
}

// One byte a pixel, lines in file order, the row padding left out.
std::vector<std::uint8_t> PixelsOf(std::span<const std::uint8_t> file, const BitmapHeader& header) {
  const auto width = static_cast<std::size_t>(header.width);
  const auto height = static_cast<std::size_t>(header.height);
  const std::size_t stride = StrideOf(header);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(width * height);
  for (std::size_t row = 0; row < height; ++row) {
    const auto line = file.subspan(header.pixelOffset + row * stride, stride);
    for (std::size_t x = 0; x < width; ++x) {
      if (header.bitCount == 8) {
        pixels.push_back(line[x]);
      } else {
        // The left pixel of each byte is its high nibble.
        const std::uint8_t pair = line[x / 2];
        pixels.push_back(x % 2 == 0 ? pair >> 4 : pair & 0x0F);
      }
    }
  }
  return pixels;
}

}  // namespace

std::vector<std::uint8_t> Rle8Bitmap(std::span<const std::uint8_t> headersAndPalette,
                                     std::uint32_t colourCount,
                                     std::span<const std::uint8_t> encoded) {
  std::vector<std::uint8_t> out(headersAndPalette.begin(), headersAndPalette.end());
  const auto store = [&out](std::size_t offset, std::uint64_t value, std::size_t width) {
    bmp::StoreField(out, offset, value, width);
  };
  store(bmp::kFileSizeAt, headersAndPalette.size() + encoded.size(), 4);
  store(bmp::kBitCountAt, kOutputBitCount, 2);
  store(bmp::kCompressionAt, bmp::kRle8, 4);
  store(bmp::kImageSizeAt, encoded.size(), 4);
  // The palette stays that of the source: with an 8-bit count a zero would claim 256 entries.
  store(bmp::kColoursUsedAt, colourCount, 4);
  out.insert(out.end(), encoded.begin(), encoded.end());
  return out;
}

RleCompressedBytes CompressBitmapBytesRLE(std::span<const std::uint8_t> file) {
  const std::optional<BitmapHeader> header = ReadBitmapHeader(file);
  if (!header) {
    return {RleCompressionResult::Malformed, {}};
  }
  if (header->compression != bmp::kUncompressed) {
    return {RleCompressionResult::CopiedUnchanged, {file.begin(), file.end()}};
  }
  if (!IsSupported(*header)) {
    return {RleCompressionResult::Unsupported, {}};
  }
  if (!FitsItsBytes(*header, file.size())) {
    return {RleCompressionResult::Malformed, {}};
  }
  const auto encoded = EncodeRle8(PixelsOf(file, *header), static_cast<std::size_t>(header->width));
  return {RleCompressionResult::Compressed,
          Rle8Bitmap(file.first(header->pixelOffset), header->colourCount, encoded)};
}

RleCompressionResult CompressBitmapRLE(const std::filesystem::path& source,
                                       const std::filesystem::path& destination) {
  const auto file = ReadWholeFile(source, kLargestSource);
  if (!file) {
    return RleCompressionResult::SourceUnreadable;
  }
  const RleCompressedBytes compressed = CompressBitmapBytesRLE(*file);
  if (compressed.result != RleCompressionResult::Compressed &&
      compressed.result != RleCompressionResult::CopiedUnchanged) {
    return compressed.result;
  }
  return WriteWholeFileReplacing(destination, compressed.bytes) ? compressed.result
                                                                : RleCompressionResult::WriteFailed;
}

}  // namespace tarvella

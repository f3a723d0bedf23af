// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/four_bit_bitmap.h"

#include <cstddef>
#include <span>

#include "subpic/bmp_layout.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

constexpr std::size_t kBitCount = 4;
constexpr std::size_t kPaletteColours = 16;
// Pixel data starts right after the headers and the full 16-entry palette: 54 + 16 × 4 = 118
// bytes.
constexpr std::size_t kPixelOffset = bmp::kHeadersSize + kPaletteColours * bmp::kPaletteEntrySize;

void StoreHeaders(std::vector<std::uint8_t>& bytes, int width, int height, std::size_t imageSize) {
  const auto store = [&bytes](std::size_t at, std::uint64_t value, std::size_t fieldWidth) {
    bmp::StoreField(bytes, at, value, fieldWidth);
  };
  store(bmp::kSignatureAt, bmp::kSignature, 2);
  // The file size is headers, palette and rows; e.g. 720 × 576 has stride 360 and imageSize
  // 207360, so 207478.
  store(bmp::kFileSizeAt, kPixelOffset + imageSize, 4);
  store(bmp::kPixelOffsetAt, kPixelOffset, 4);
  store(bmp::kInfoSizeAt, bmp::kInfoHeaderSize, 4);
  store(bmp::kWidthAt, static_cast<std::uint32_t>(width), 4);
  // A positive height: the rows are stored bottom-up.
  store(bmp::kHeightAt, static_cast<std::uint32_t>(height), 4);
  // A bitmap has one colour plane.
  store(bmp::kPlanesAt, 1, 2);
  store(bmp::kBitCountAt, kBitCount, 2);
  store(bmp::kCompressionAt, bmp::kUncompressed, 4);
  store(bmp::kImageSizeAt, imageSize, 4);
  // All 16 palette entries are named, though only the first four get colours.
  store(bmp::kColoursUsedAt, kPaletteColours, 4);
}

void StorePalette(std::vector<std::uint8_t>& bytes) {
  // Only the key colours are written; entries 4 to 15 keep the zero bytes the buffer started with,
  // so they are black, and each entry's fourth byte stays 0.
  for (std::size_t index = 0; index < bmp::kKeyColours.size(); ++index) {
    const bmp::Colour colour = bmp::kKeyColours[index];
    const std::size_t at = bmp::kHeadersSize + index * bmp::kPaletteEntrySize;
    // Palette entries are stored blue, green, red.
    bytes[at] = colour.blue;
    bytes[at + 1] = colour.green;
    bytes[at + 2] = colour.red;
  }
}

void StoreRows(std::vector<std::uint8_t>& bytes, const IndexedPicture& picture,
               std::size_t stride) {
  const auto width = static_cast<std::size_t>(picture.width);
  const std::span<const std::uint8_t> pixels(picture.pixels);
  for (int y = 0; y < picture.height; ++y) {
    // Picture row y (0 the top) goes to file row height − 1 − y; e.g. with height 576 the top row
    // lands at 118 + 575 × stride.
    const std::size_t at = kPixelOffset + static_cast<std::size_t>(picture.height - 1 - y) * stride;
    // Each row's padding bytes stay as the zeros the buffer was resized with.
    PackFourBitRow(pixels.subspan(static_cast<std::size_t>(y) * width, width),
                   std::span<std::uint8_t>(bytes).subspan(at, stride));
  }
}

}  // namespace

std::vector<std::uint8_t> FourBitBitmapHeaders(int width, int height, std::size_t imageSize) {
  // Zero-filled so header fields that are not set and unused palette entries read 0.
  std::vector<std::uint8_t> bytes(kPixelOffset, 0);
  StoreHeaders(bytes, width, height, imageSize);
  StorePalette(bytes);
  return bytes;
}

void PackFourBitRow(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> row) {
  std::size_t at = 0;
  for (std::size_t x = 0; x < pixels.size(); x += 2) {
    // Only the low four bits of each value are kept, so a value above 15 wraps.
    const std::uint8_t left = pixels[x] & 0x0F;
    // With an odd width the last byte's low nibble is 0; e.g. pixels 1, 2, 3 pack to 0x12, 0x30.
    const std::uint8_t right = x + 1 < pixels.size() ? pixels[x + 1] & 0x0F : 0;
    // `row` must hold at least (pixels + 1) / 2 bytes.
    row[at++] = static_cast<std::uint8_t>(left << 4 | right);
  }
}

std::vector<std::uint8_t> EncodeFourBitBitmap(const IndexedPicture& picture) {
  // An ill-formed picture gives empty bytes, which WriteFourBitBitmap takes as failure.
  if (!picture.IsWellFormed()) {
    return {};
  }
  const std::size_t stride = bmp::RowStride(static_cast<std::size_t>(picture.width), kBitCount);
  const std::size_t imageSize = stride * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t> bytes = FourBitBitmapHeaders(picture.width, picture.height, imageSize);
  // Grows the header bytes to the whole file, with the rows zeroed so that any padding is 0.
  bytes.resize(kPixelOffset + imageSize, 0);
  StoreRows(bytes, picture, stride);
  return bytes;
}

bool WriteFourBitBitmap(const IndexedPicture& picture, const std::filesystem::path& file) {
  const auto bytes = EncodeFourBitBitmap(picture);
  // Empty bytes mean an ill-formed picture, and then nothing is written.
  return !bytes.empty() && WriteWholeFileReplacing(file, bytes);
}

}  // namespace tarvella

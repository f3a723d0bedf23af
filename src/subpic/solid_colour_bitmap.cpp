// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/solid_colour_bitmap.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "subpic/bitmap_rle_compression.h"
#include "subpic/bmp_layout.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/indexed_picture.h"

namespace tarvella {

namespace {

// Entries 0..3 belong to the key colours, so any other colour goes in the first entry after them.
constexpr std::uint8_t kFirstFreeEntry = 4;

// Windows colour values hold red in the low byte.
bmp::Colour ComponentsOf(Colour colour) {
  // For example, 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
  return {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
          static_cast<std::uint8_t>(colour >> 16 & 0xFF)};
}

bool SameColour(bmp::Colour a, bmp::Colour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::uint8_t PaletteEntryOf(bmp::Colour colour) {
  const auto key = std::find_if(bmp::kKeyColours.begin(), bmp::kKeyColours.end(),
                                [colour](bmp::Colour k) { return SameColour(k, colour); });
  // The position of the matching key colour becomes the entry; a colour that matches none gets
  // entry 4.
  return key != bmp::kKeyColours.end() ? static_cast<std::uint8_t>(key - bmp::kKeyColours.begin())
                                       : kFirstFreeEntry;
}

void StorePaletteEntry(std::vector<std::uint8_t>& bytes, std::uint8_t entry, bmp::Colour colour) {
  // Palette entries follow the headers, and each stores blue, green and red in that order.
  const std::size_t at = bmp::kHeadersSize + entry * bmp::kPaletteEntrySize;
  bytes[at] = colour.blue;
  bytes[at + 1] = colour.green;
  bytes[at + 2] = colour.red;
}

}  // namespace

std::vector<std::uint8_t> EncodeSolidColourBitmap(int width, int height, Colour colour) {
  const bmp::Colour components = ComponentsOf(colour);
  const std::uint8_t entry = PaletteEntryOf(components);
  // Every pixel holds the chosen entry, so the picture is one solid run of that entry on every
  // line.
  std::vector<std::uint8_t> bytes = EncodeFourBitBitmap(IndexedPicture(width, height, entry));
  // An empty result means no pixels, and returning here keeps StorePaletteEntry from writing into
  // an empty vector.
  if (bytes.empty()) {
    return {};
  }
  // The palette is patched after encoding, so the chosen entry draws the requested colour.
  StorePaletteEntry(bytes, entry, components);
  RleCompressedBytes compressed = CompressBitmapBytesRLE(bytes);
  // Any result other than Compressed gives empty bytes rather than the uncompressed bitmap.
  return compressed.result == RleCompressionResult::Compressed ? std::move(compressed.bytes)
                                                               : std::vector<std::uint8_t>{};
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <span>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "subpic/indexed_picture.h"

namespace tarvella {

// An uncompressed 4-bit Windows bitmap of the picture: the 14-byte file
// header, the 40-byte info header, a 16-colour palette whose entries 0..3 are
// the key colours (the rest black), then the rows bottom-up, each padded to
// four bytes, two pixels a byte with the left one in the high nibble. Empty
// for a picture that is not well formed.
std::vector<std::uint8_t> EncodeFourBitBitmap(const IndexedPicture& picture);

// The part of that bitmap before its rows: headers and palette, for a
// picture of `width` × `height` whose rows take `imageSize` bytes.
std::vector<std::uint8_t> FourBitBitmapHeaders(int width, int height, std::size_t imageSize);

// Packs one row of pixel values (0..15) into `row`: two a byte, the left one
// in the high nibble; bytes beyond the pixels are left as they are.
void PackFourBitRow(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> row);

// Writes that bitmap so that `file` is never left half written. False when
// the picture is not well formed or the file cannot be written.
bool WriteFourBitBitmap(const IndexedPicture& picture, const std::filesystem::path& file);

}  // namespace tarvella

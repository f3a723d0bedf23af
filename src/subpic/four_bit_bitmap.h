#pragma once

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

// Writes that bitmap so that `file` is never left half written. False when
// the picture is not well formed or the file cannot be written.
bool WriteFourBitBitmap(const IndexedPicture& picture, const std::filesystem::path& file);

}  // namespace tarvella

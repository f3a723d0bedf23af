// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "subpic/subpicture_bitmap.h"

namespace tarvella {

// Decodes the run-length codes of one field, `data` holding its bytes, into
// rows firstRow, firstRow + 2, ... of `bitmap`. Runs are cut at the end of
// their line, each line starts at a byte boundary, and pixels of value 0 are
// not written. Decoding ends when the field's rows are full or its bytes run
// out. True when a run reached past the end of its line (an encoder ends a
// line with a run that fits, or with the code for the rest of the line).
bool DecodeSubpictureField(std::span<const std::uint8_t> data, int firstRow,
                           SubpictureBitmap& bitmap);

}  // namespace tarvella

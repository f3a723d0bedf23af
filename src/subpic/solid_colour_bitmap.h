// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "report/colours.h"

namespace tarvella {

// A picture of one colour as an RLE8 Windows bitmap made from the 4-bit
// bitmap of the subpicture writers: the key colours keep palette entries
// 0..3, so a colour that is one of them is drawn in its key entry and any
// other colour takes entry 4. Empty for a picture of no pixels.
std::vector<std::uint8_t> EncodeSolidColourBitmap(int width, int height, Colour colour);

}  // namespace tarvella

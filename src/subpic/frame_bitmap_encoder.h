// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "subpic/subpicture_bitmap.h"
#include "subpic/subpicture_frame.h"

namespace tarvella {

// The bitmap file of a unit's frame: `area` drawn at (x1, y1), clipped to
// the frame, on the background its border gives; a 4-bit Windows bitmap, or
// its RLE8 form. The bytes are those of composing the frame
// (ComposeSubpictureFrame), encoding it (EncodeFourBitBitmap) and
// compressing that (CompressBitmapBytesRLE), made without the full frame:
// a frame is mostly background, and its rows outside the area are all
// alike. Empty for a frame of no pixels.
std::vector<std::uint8_t> EncodeSubpictureFrameBitmap(const SubpictureBitmap& area,
                                                      std::uint32_t x1, std::uint32_t y1,
                                                      SubpictureFrameSize size, bool rle);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "subpic/subpicture_bitmap.h"

namespace tarvella {

struct SubpictureFrameSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const SubpictureFrameSize&, const SubpictureFrameSize&) = default;
};

// The picture a unit's bitmap covers. Subpicture coordinates are always on
// the full 720-wide plane of the TV system, whatever the video's own size
// (352, 704 or 720 wide, full or half height), so the frame is 720 × 480 or
// 720 × 576: by the video height when it is a DVD height, else by the frame
// rate. A 30-frame rate never gets more than 480 lines.
SubpictureFrameSize SubpictureFrameSizeFor(int videoHeight, double frameRate);

// The colour that fills the frame outside the display area: the most
// frequent of eight points on the area's border (corners, then edge
// middles), ties going to the one seen first.
std::uint8_t SubpictureBackground(const SubpictureBitmap& picture);

// The frame bitmap: filled with the background, with `picture` drawn at
// (x1, y1) and clipped to the frame.
SubpictureBitmap ComposeSubpictureFrame(const SubpictureBitmap& picture, std::uint32_t x1,
                                        std::uint32_t y1, SubpictureFrameSize size);

}  // namespace tarvella

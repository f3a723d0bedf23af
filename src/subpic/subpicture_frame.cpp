// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tarvella {

namespace {

constexpr int kPlaneWidth = 720;
constexpr int kNtscLines = 480;
constexpr int kPalLines = 576;

// DVD heights, full or half, choose the system directly; any other height goes by the rate. For
// example, 29.97 truncates to 29 and gives 480 lines, while 25 gives 576.
int SystemLines(int videoHeight, double frameRate) {
  switch (videoHeight) {
    case 480:
    case 240:
      return kNtscLines;
    case 576:
    case 288:
      return kPalLines;
    default:
      return std::trunc(frameRate) > 25.0 ? kNtscLines : kPalLines;
  }
}

}  // namespace

SubpictureFrameSize SubpictureFrameSizeFor(int videoHeight, double frameRate) {
  int lines = SystemLines(videoHeight, frameRate);
  // For example, a 576-line video at 30 fps still gets a 480-line frame.
  if (std::trunc(frameRate) > 25.0) {
    lines = std::min(lines, kNtscLines);
  }
  return {kPlaneWidth, lines};
}

std::uint8_t SubpictureBackground(const SubpictureBitmap& picture) {
  // An empty picture has no border to sample, so it takes background 0.
  if (picture.width <= 0 || picture.height <= 0) {
    return 0;
  }
  const int right = picture.width - 1;
  const int bottom = picture.height - 1;
  // In a 1×1 picture all eight samples are the same pixel; in a 2×2 picture the corners repeat as
  // edge middles.
  const std::array<std::uint8_t, 8> samples = {
      picture.At(0, 0),
      picture.At(right, 0),
      picture.At(right, bottom),
      picture.At(0, bottom),
      picture.At(right / 2, 0),
      picture.At(right, bottom / 2),
      picture.At(right / 2, bottom),
      picture.At(0, bottom / 2),
  };
  std::uint8_t best = samples[0];
  long bestCount = 0;
  for (const std::uint8_t candidate : samples) {
    const long count = std::count(samples.begin(), samples.end(), candidate);
    // The strict comparison keeps the first value among those with equal counts. For example,
    // samples 1,1,2,2,0,0,0,3 give 0.
    if (count > bestCount) {
      best = candidate;
      bestCount = count;
    }
  }
  return best;
}

SubpictureBitmap ComposeSubpictureFrame(const SubpictureBitmap& picture, std::uint32_t x1,
                                        std::uint32_t y1, SubpictureFrameSize size) {
  // The frame is filled with the background first, so everything outside the drawn part shows it.
  SubpictureBitmap frame(size.width, size.height, SubpictureBackground(picture));
  // The area's corner comes from the disc and may lie anywhere on the
  // 12-bit plane: only the part inside the frame is drawn.
  const std::int64_t left = x1;
  const std::int64_t top = y1;
  // For example, with a width of 720, x1 = 700 and a picture 50 wide, 20 columns are drawn; with
  // x1 at 720 or more, nothing is.
  const int columns =
      static_cast<int>(std::clamp<std::int64_t>(size.width - left, 0, picture.width));
  const int rows = static_cast<int>(std::clamp<std::int64_t>(size.height - top, 0, picture.height));
  for (int y = 0; columns > 0 && y < rows; ++y) {
    const auto source = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
    // This uses 64-bit offsets, and left + columns never passes size.width, so each row copy stays
    // inside its frame row.
    const auto target = frame.pixels.begin() + (top + y) * size.width + left;
    std::copy_n(source, columns, target);
  }
  return frame;
}

}  // namespace tarvella

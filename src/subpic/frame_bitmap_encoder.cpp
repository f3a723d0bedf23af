// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/frame_bitmap_encoder.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "subpic/bitmap_rle_compression.h"
#include "subpic/bmp_layout.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/rle8.h"

namespace tarvella {

namespace {

// The frame is a 4-bit bitmap with a 16-entry palette, the layout FourBitBitmapHeaders writes.
constexpr std::size_t kBitCount = 4;
constexpr std::uint32_t kPaletteColours = 16;

// The rows of the frame that the area covers, and the part of each.
struct AreaSpan {
  // The first frame row the area covers, capped at the frame height.
  int top = 0;
  // Area rows inside the frame; 0 when the area starts at or below the frame's bottom.
  int rows = 0;
  // The first frame column the area covers, capped at the frame width.
  int left = 0;
  // Area columns inside the frame; 0 when the area starts at or beyond the frame's right edge.
  int columns = 0;
};

AreaSpan SpanOf(const SubpictureBitmap& area, std::uint32_t x1, std::uint32_t y1,
                SubpictureFrameSize size) {
  // The corner comes from the disc and may lie anywhere on the 12-bit plane.
  const std::int64_t left = x1;
  const std::int64_t top = y1;
  AreaSpan span;
  // Columns are clipped to both the area and the frame; e.g. frame width 720, x1 700 and area
  // width 100 give 20 columns, while x1 800 gives 0.
  span.columns = static_cast<int>(std::clamp<std::int64_t>(size.width - left, 0, area.width));
  span.rows = static_cast<int>(std::clamp<std::int64_t>(size.height - top, 0, area.height));
  // The corner is capped at the frame edge so it fits an int; with 0 columns or rows it is never
  // used as an index.
  span.left = static_cast<int>(std::min<std::int64_t>(left, size.width));
  span.top = static_cast<int>(std::min<std::int64_t>(top, size.height));
  return span;
}

// Row `y` of the frame (0 the top) into `line`, when the area covers it.
bool FillAreaRow(std::span<std::uint8_t> line, std::span<const std::uint8_t> backgroundLine,
                 const SubpictureBitmap& area, const AreaSpan& span, int y) {
  // Rows outside the span, or any row when the span has no columns, take the shared background row
  // instead.
  if (y < span.top || y >= span.top + span.rows || span.columns == 0) {
    return false;
  }
  // The whole line is reset to background first because `line` is reused across rows and the area
  // may not reach the right edge.
  std::copy(backgroundLine.begin(), backgroundLine.end(), line.begin());
  // The source row is the area's own row y − top; columns past span.columns fall outside the frame
  // and are cut off.
  const auto from = area.pixels.begin() + static_cast<std::ptrdiff_t>(y - span.top) * area.width;
  std::copy(from, from + span.columns, line.begin() + span.left);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeSubpictureFrameBitmap(const SubpictureBitmap& area,
                                                      std::uint32_t x1, std::uint32_t y1,
                                                      SubpictureFrameSize size, bool rle) {
  // A frame without width or height gives no bitmap at all.
  if (size.width <= 0 || size.height <= 0) {
    return {};
  }
  // Every pixel outside the area takes the subpicture's background value.
  const std::uint8_t background = SubpictureBackground(area);
  const AreaSpan span = SpanOf(area, x1, y1, size);
  const auto width = static_cast<std::size_t>(size.width);
  const std::size_t stride = bmp::RowStride(width, kBitCount);
  const std::size_t imageSize = stride * static_cast<std::size_t>(size.height);
  std::vector<std::uint8_t> headers = FourBitBitmapHeaders(size.width, size.height, imageSize);

  const std::vector<std::uint8_t> backgroundLine(width, background);
  std::vector<std::uint8_t> line(width);
  // Rows are stored bottom-up.
  if (rle) {
    std::vector<std::uint8_t> backgroundRuns;
    // Background rows all encode alike, so their runs are built once and copied.
    AppendRle8Runs(backgroundRuns, backgroundLine);
    std::vector<std::uint8_t> encoded;
    // The reserve allows for every row being background plus about one area row more.
    encoded.reserve(backgroundRuns.size() * static_cast<std::size_t>(size.height) + 2 * width);
    // Bottom row first, as bottom-up storage needs.
    for (int y = size.height - 1; y >= 0; --y) {
      if (FillAreaRow(line, backgroundLine, area, span, y)) {
        AppendRle8Runs(encoded, line);
      } else {
        encoded.insert(encoded.end(), backgroundRuns.begin(), backgroundRuns.end());
      }
      // The top row, y == 0, is the last written, the case AppendRle8LineEnd is told of.
      AppendRle8LineEnd(encoded, y == 0);
    }
    // The headers still carry the uncompressed fields; Rle8Bitmap overwrites file size, bit count,
    // compression and image size, and keeps 16 colours used and the pixel offset.
    return Rle8Bitmap(headers, kPaletteColours, encoded);
  }
  // The packed background row is built once, with its padding zero.
  std::vector<std::uint8_t> backgroundRow(stride, 0);
  PackFourBitRow(backgroundLine, backgroundRow);
  std::vector<std::uint8_t> bytes = std::move(headers);
  bytes.reserve(bytes.size() + imageSize);
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = size.height - 1; y >= 0; --y) {
    if (FillAreaRow(line, backgroundLine, area, span, y)) {
      // `row` is reused: every pack overwrites the same pixel bytes and the padding stays 0.
      PackFourBitRow(line, row);
      bytes.insert(bytes.end(), row.begin(), row.end());
    } else {
      bytes.insert(bytes.end(), backgroundRow.begin(), backgroundRow.end());
    }
  }
  return bytes;
}

}  // namespace tarvella

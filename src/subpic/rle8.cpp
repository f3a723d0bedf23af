// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/rle8.h"

#include <algorithm>

namespace tarvella {

namespace {

// A run's count is stored in a single byte, so 255 is the longest run one pair can hold.
constexpr std::size_t kLongestRun = 255;
constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;

}  // namespace

void AppendRle8Runs(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> line) {
  std::size_t x = 0;
  while (x < line.size()) {
    const std::uint8_t value = line[x];
    // The run is cut at 255 pixels: 300 equal pixels become (255, v) then (45, v).
    const std::size_t limit = std::min(line.size(), x + kLongestRun);
    std::size_t end = x + 1;
    while (end < limit && line[end] == value) {
      ++end;
    }
    // The count is at least 1 and at most 255, so it is never 0, which a reader would take as the
    // escape byte.
    out.push_back(static_cast<std::uint8_t>(end - x));
    out.push_back(value);
    x = end;
  }
}

void AppendRle8LineEnd(std::vector<std::uint8_t>& out, bool lastLine) {
  out.push_back(kEscape);
  out.push_back(lastLine ? kEndOfBitmap : kEndOfLine);
}

std::vector<std::uint8_t> EncodeRle8(std::span<const std::uint8_t> pixels, std::size_t width) {
  std::vector<std::uint8_t> out;
  // A trailing partial line is dropped, and a width of 0 or fewer pixels than one line gives no
  // lines at all.
  const std::size_t lines = width == 0 ? 0 : pixels.size() / width;
  for (std::size_t line = 0; line < lines; ++line) {
    AppendRle8Runs(out, pixels.subspan(line * width, width));
    AppendRle8LineEnd(out, line + 1 == lines);
  }
  // With no lines the loop writes no end code, so the output is just (0, 1).
  if (lines == 0) {
    out.push_back(kEscape);
    out.push_back(kEndOfBitmap);
  }
  return out;
}

}  // namespace tarvella

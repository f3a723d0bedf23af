// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tarvella {

// The 2-bit pixel values of a subpicture, one byte each, rows top to bottom:
// 0 background, 1 pattern, 2 emphasis 1, 3 emphasis 2. Bitmaps draw them in
// the key colours white, black, red and blue.
struct SubpictureBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  SubpictureBitmap() = default;
  SubpictureBitmap(int w, int h, std::uint8_t fill = 0)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  std::uint8_t At(int x, int y) const { return pixels[Index(x, y)]; }
  void Set(int x, int y, std::uint8_t value) { pixels[Index(x, y)] = value; }

  friend bool operator==(const SubpictureBitmap&, const SubpictureBitmap&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

}  // namespace tarvella

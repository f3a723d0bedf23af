// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvella {

// A picture of palette indexes: one byte a pixel, rows top to bottom, what
// the bitmap writer takes. Values 0..3 are the key colours of a subpicture's
// pixel values; the writer keeps the low four bits of every pixel.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height

  IndexedPicture() = default;
  IndexedPicture(int pictureWidth, int pictureHeight, std::uint8_t fill = 0)
      : width(pictureWidth),
        height(pictureHeight),
        pixels(pictureWidth > 0 && pictureHeight > 0 ? static_cast<std::size_t>(pictureWidth) *
                                                           static_cast<std::size_t>(pictureHeight)
                                                     : 0,
               fill) {}

  bool IsWellFormed() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }

  std::uint8_t& At(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace tarvella

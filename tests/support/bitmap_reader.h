// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "subpic/indexed_picture.h"

namespace tarvella::testing {

// The palette indexes of a bottom-up bitmap with 4-bit uncompressed or
// 8-bit RLE8 pixel data, the two kinds the subpicture bitmaps are written
// in; read here on its own terms so that a test does not check the writer
// with itself. Nothing for any other file.
class BitmapReader {
 public:
  static std::optional<IndexedPicture> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
      return std::nullopt;
    }
    const auto field = [&bytes](std::size_t at, std::size_t width) {
      std::uint32_t value = 0;
      for (std::size_t i = width; i-- > 0;) {
        value = value << 8 | bytes[at + i];
      }
      return value;
    };
    const int width = static_cast<int>(field(18, 4));
    const int height = static_cast<int>(field(22, 4));
    const std::uint32_t bits = field(28, 2);
    const std::uint32_t compression = field(30, 4);
    const std::size_t offset = field(10, 4);
    if (width <= 0 || height <= 0 || offset > bytes.size()) {
      return std::nullopt;
    }
    IndexedPicture picture(width, height);
    const std::vector<std::uint8_t> data(bytes.begin() + static_cast<long>(offset), bytes.end());
    const bool read = bits == 4 && compression == 0   ? ReadFourBit(data, picture)
                      : bits == 8 && compression == 1 ? ReadRle8(data, picture)
                                                      : false;
    return read ? std::optional(picture) : std::nullopt;
  }

  // The compression field: 0 uncompressed, 1 RLE8.
  static std::uint32_t Compression(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return bytes.size() < 34 ? 0xFFFFFFFF
                             : static_cast<std::uint32_t>(bytes[30] | bytes[31] << 8 |
                                                          bytes[32] << 16 | bytes[33] << 24);
  }

 private:
  static bool ReadFourBit(const std::vector<std::uint8_t>& data, IndexedPicture& picture) {
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 4 + 31) / 32 * 4;
    if (data.size() < stride * static_cast<std::size_t>(picture.height)) {
      return false;
    }
    for (int row = 0; row < picture.height; ++row) {
      const std::size_t line = static_cast<std::size_t>(picture.height - 1 - row) * stride;
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t pair = data[line + static_cast<std::size_t>(x / 2)];
        picture.At(x, row) = x % 2 == 0 ? pair >> 4 : pair & 0xF;
      }
    }
    return true;
  }

  // Runs (count, index) and absolute blocks (0, count ≥ 3, indexes padded
  // to two bytes); (0, 0) ends a line, (0, 1) the picture.
  static bool ReadRle8(const std::vector<std::uint8_t>& data, IndexedPicture& picture) {
    int x = 0;
    int line = 0;  // from the bottom
    const auto put = [&](std::uint8_t index) {
      if (x >= picture.width || line >= picture.height) {
        return false;
      }
      picture.At(x++, picture.height - 1 - line) = index;
      return true;
    };
    for (std::size_t at = 0; at + 1 < data.size();) {
      const std::uint8_t count = data[at];
      const std::uint8_t value = data[at + 1];
      at += 2;
      if (count > 0) {
        for (int i = 0; i < count; ++i) {
          if (!put(value)) {
            return false;
          }
        }
      } else if (value == 0) {
        x = 0;
        ++line;
      } else if (value == 1) {
        return line == picture.height - 1 || line == picture.height;
      } else if (value == 2) {
        return false;  // deltas are never written
      } else {
        for (int i = 0; i < value; ++i) {
          if (at >= data.size() || !put(data[at++])) {
            return false;
          }
        }
        at += value % 2;
      }
    }
    return false;
  }
};

}  // namespace tarvella::testing

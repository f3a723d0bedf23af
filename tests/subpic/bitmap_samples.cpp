// SPDX-License-Identifier: GPL-2.0-or-later
// Writes every kind of bitmap the program makes, and the pixels each must
// decode to, into the folder given as the only argument, for a decoder that
// shares no code with ours to read back. For each sample NAME:
//   NAME.pixels     width and height (4 bytes each, little-endian), then one
//                   palette index a pixel, rows top to bottom
//   NAME-4bit.bmp   the uncompressed 4-bit bitmap
//   NAME-rle8.bmp   its RLE8 rewrite into another file
//   NAME-same.bmp   its RLE8 rewrite over itself
// and, for pictures an 8-bit bitmap from elsewhere holds, NAME-8bit.bmp and
// its rewrite NAME-8bit-rle8.bmp.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "media/little_endian.h"
#include "subpic/bitmap_rle_compression.h"
#include "subpic/four_bit_bitmap.h"
#include "support/eight_bit_bitmap.h"

namespace {

namespace fs = std::filesystem;
using tarvella::IndexedPicture;

struct Sample {
  std::string name;
  IndexedPicture picture;
};

IndexedPicture Filled(int width, int height, auto valueAt) {
  IndexedPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.At(x, y) = static_cast<std::uint8_t>(valueAt(x, y));
    }
  }
  return picture;
}

std::vector<Sample> Samples() {
  std::uint32_t seed = 12345;
  const auto noise = [&seed](int, int) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % 16;
  };
  return {
      {"one-pixel", Filled(1, 1, [](int, int) { return 3; })},
      {"odd-width", Filled(5, 3, [](int x, int y) { return (x + y) % 4; })},
      {"all-sixteen", Filled(7, 3, [](int x, int y) { return (x + 7 * y) % 16; })},
      {"long-runs", Filled(600, 3, [](int x, int y) { return x < 300 + y ? 1 : 2; })},
      {"alternating", Filled(10, 2, [](int x, int y) { return (x + y) % 2; })},
      {"frame-like",
       Filled(720, 8,
              [](int x, int y) { return x < 100 || x >= 620 || y == 0 ? 0 : (x / 3 + y) % 4; })},
      {"noise", Filled(13, 9, noise)},
  };
}

void WritePixels(const fs::path& file, const IndexedPicture& picture) {
  std::vector<std::uint8_t> bytes(8);
  tarvella::StoreLittleEndian(bytes, static_cast<std::uint32_t>(picture.width), 4);
  tarvella::StoreLittleEndian(std::span(bytes).subspan(4),
                              static_cast<std::uint32_t>(picture.height), 4);
  bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool Compressed(const fs::path& source, const fs::path& destination) {
  return tarvella::CompressBitmapRLE(source, destination) ==
         tarvella::RleCompressionResult::Compressed;
}

bool WriteEightBit(const fs::path& file, const IndexedPicture& picture) {
  const auto bytes = tarvella::testing::EightBitBitmap(picture, 256, 0);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteSample(const fs::path& folder, const Sample& sample) {
  const auto base = (folder / sample.name).string();
  WritePixels(base + ".pixels", sample.picture);
  return tarvella::WriteFourBitBitmap(sample.picture, base + "-4bit.bmp") &&
         Compressed(base + "-4bit.bmp", base + "-rle8.bmp") &&
         tarvella::WriteFourBitBitmap(sample.picture, base + "-same.bmp") &&
         Compressed(base + "-same.bmp", base + "-same.bmp") &&
         WriteEightBit(base + "-8bit.bmp", sample.picture) &&
         Compressed(base + "-8bit.bmp", base + "-8bit-rle8.bmp");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bitmap_samples FOLDER\n";
    return 2;
  }
  for (const auto& sample : Samples()) {
    if (!WriteSample(argv[1], sample)) {
      std::cerr << "could not write the bitmaps of " << sample.name << "\n";
      return 1;
    }
  }
  return 0;
}

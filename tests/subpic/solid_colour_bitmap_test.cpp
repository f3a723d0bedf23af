// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/solid_colour_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "support/bitmap_reader.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Blue, green, red of a palette entry of the bitmap's bytes.
std::array<std::uint8_t, 3> PaletteEntry(const std::vector<std::uint8_t>& bytes, int entry) {
  // The palette follows the 54 header bytes at four bytes an entry, and the first three bytes of
  // an entry are blue, green and red.
  const std::size_t at = 54 + static_cast<std::size_t>(entry) * 4;
  return {bytes.at(at), bytes.at(at + 1), bytes.at(at + 2)};
}

TEST(SolidColourBitmapTest, EveryPixelShowsTheColourThroughThePalette) {
  // Each case gives the colour, the palette entry every pixel must use and that entry's blue,
  // green and red: 0x123456 lands as blue 0x12, green 0x34 and red 0x56, while white and blue
  // reuse entries 0 and 3.
  const struct {
    Colour colour;
    int entry;
    std::array<std::uint8_t, 3> blueGreenRed;
  } cases[] = {
      {colours::kYellow, 4, {0, 255, 255}},
      {0x123456, 4, {0x12, 0x34, 0x56}},
      // A key colour is drawn in its own entry and leaves entry 4 black.
      {0xFFFFFF, 0, {255, 255, 255}},
      {colours::kBlue, 3, {255, 0, 0}},
  };
  testing::ScratchFolder scratch;
  for (const auto& c : cases) {
    // The same file is overwritten for each case.
    const std::vector<std::uint8_t> bytes = EncodeSolidColourBitmap(720, 576, c.colour);
    const fs::path file = scratch.path() / "solid.bmp";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Compression 1 is BMP's RLE8, so the bitmap comes out compressed.
    EXPECT_EQ(testing::BitmapReader::Compression(file), 1u) << c.colour;
    // Reads the file back through the test reader, so the decoded pixels are checked and not only
    // the bytes.
    const auto picture = testing::BitmapReader::Read(file);
    ASSERT_TRUE(picture.has_value()) << c.colour;
    EXPECT_EQ(picture->width, 720);
    EXPECT_EQ(picture->height, 576);
    EXPECT_TRUE(std::all_of(picture->pixels.begin(), picture->pixels.end(),
                            [&c](std::uint8_t pixel) { return pixel == c.entry; }))
        << c.colour;
    EXPECT_EQ(PaletteEntry(bytes, c.entry), c.blueGreenRed) << c.colour;
    // The key colours stay where the subpicture bitmaps have them.
    EXPECT_EQ(PaletteEntry(bytes, 1), (std::array<std::uint8_t, 3>{0, 0, 0})) << c.colour;
    EXPECT_EQ(PaletteEntry(bytes, 2), (std::array<std::uint8_t, 3>{0, 0, 255})) << c.colour;
  }
}

TEST(SolidColourBitmapTest, APictureOfNoPixelsGivesNoBitmap) {
  // A width of zero gives an empty vector instead of a bitmap.
  EXPECT_TRUE(EncodeSolidColourBitmap(0, 480, colours::kYellow).empty());
}

}  // namespace
}  // namespace tarvella

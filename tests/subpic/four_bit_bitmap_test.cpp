// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/four_bit_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "media/little_endian.h"
#include "subpic/bmp_layout.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the little-endian number of width bytes at byte at, so the header checks can name fields
// by their offsets in bmp instead of by raw bytes.
std::uint64_t Field(const Bytes& bytes, std::size_t at, std::size_t width) {
  return LoadLittleEndian(std::span(bytes).subspan(at, width), width);
}

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// 5 × 2: a row of 5 four-bit pixels takes 3 bytes and is padded to 4.
IndexedPicture FiveByTwo() {
  IndexedPicture picture(5, 2);
  // Row by row from the top, 0 1 2 3 15 above 4 5 6 7 8, so 15 tests a full high nibble and the
  // odd fifth pixel leaves half a byte empty.
  picture.pixels = {0, 1, 2, 3, 15,  //
                    4, 5, 6, 7, 8};
  return picture;
}

TEST(FourBitBitmap, HeadersDescribeAnUncompressedSixteenColourBitmap) {
  const Bytes bytes = EncodeFourBitBitmap(FiveByTwo());
  // 14 bytes of file header and 40 of info header, then 16 palette entries of 4 bytes each, put
  // the pixels at byte 118.
  constexpr std::size_t kPixelOffset = 54 + 16 * 4;
  // A row of 5 pixels is 2.5 bytes, rounded up to 3 and padded to 4, so the two rows add 8 bytes.
  ASSERT_EQ(bytes.size(), kPixelOffset + 2 * 4);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Field(bytes, bmp::kFileSizeAt, 4), bytes.size());
  EXPECT_EQ(Field(bytes, bmp::kPixelOffsetAt, 4), kPixelOffset);
  EXPECT_EQ(Field(bytes, bmp::kInfoSizeAt, 4), 40u);
  EXPECT_EQ(Field(bytes, bmp::kWidthAt, 4), 5u);
  EXPECT_EQ(Field(bytes, bmp::kHeightAt, 4), 2u);  // positive: bottom-up
  EXPECT_EQ(Field(bytes, bmp::kPlanesAt, 2), 1u);
  EXPECT_EQ(Field(bytes, bmp::kBitCountAt, 2), 4u);
  EXPECT_EQ(Field(bytes, bmp::kCompressionAt, 4), 0u);
  EXPECT_EQ(Field(bytes, bmp::kImageSizeAt, 4), 8u);
  EXPECT_EQ(Field(bytes, bmp::kColoursUsedAt, 4), 16u);
}

TEST(FourBitBitmap, PaletteStartsWithTheKeyColoursAndTheRestIsBlack) {
  const Bytes bytes = EncodeFourBitBitmap(FiveByTwo());
  const Bytes palette(bytes.begin() + 54, bytes.begin() + 54 + 64);
  Bytes expected = {255, 255, 255, 0,   // 0 white
                    0,   0,   0,   0,   // 1 black
                    0,   0,   255, 0,   // 2 red (stored blue, green, red)
                    255, 0,   0,   0};  // 3 blue
  expected.resize(64, 0);
  EXPECT_EQ(palette, expected);
}

TEST(FourBitBitmap, RowsAreBottomUpHighNibbleFirstAndPaddedToFourBytes) {
  const Bytes bytes = EncodeFourBitBitmap(FiveByTwo());
  const Bytes pixels(bytes.begin() + 118, bytes.end());
  // The bottom row 4 5 6 7 8 packs into 0x45, 0x67 and 0x80, whose low nibble is the empty sixth
  // pixel, and then one zero byte of padding.
  EXPECT_EQ(pixels, (Bytes{0x45, 0x67, 0x80, 0x00,     // bottom row first
                           0x01, 0x23, 0xF0, 0x00}));  // then the top row
}

TEST(FourBitBitmap, KeepsOnlyTheLowFourBitsOfAPixel) {
  IndexedPicture picture(2, 1);
  picture.pixels = {0x13, 0xF2};
  const Bytes bytes = EncodeFourBitBitmap(picture);
  ASSERT_FALSE(bytes.empty());
  // 0x13 keeps 3 as the high nibble and 0xF2 keeps 2 as the low nibble, which gives 0x32.
  EXPECT_EQ(bytes[118], 0x32);
}

TEST(FourBitBitmap, RefusesAPictureWhosePixelsDoNotMatchItsSize) {
  IndexedPicture empty;
  IndexedPicture short_(4, 4);
  short_.pixels.pop_back();
  testing::ScratchFolder folder;
  for (const auto& picture : {empty, short_}) {
    // Both the default picture and a 4 × 4 picture missing its last pixel give no bytes and write
    // no file.
    EXPECT_TRUE(EncodeFourBitBitmap(picture).empty());
    EXPECT_FALSE(WriteFourBitBitmap(picture, folder.path() / "refused.bmp"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FourBitBitmap, WriteReplacesAnOlderFileWhole) {
  testing::ScratchFolder folder;
  const auto file = folder.path() / "frame.bmp";
  // Fills the target with other text first; after the write the file must equal the encoded bytes
  // exactly, and no frame.bmp.tmp may remain.
  std::ofstream(file) << "an older, longer file that must not leave its tail behind........";
  ASSERT_TRUE(WriteFourBitBitmap(FiveByTwo(), file));
  EXPECT_EQ(ReadFile(file), EncodeFourBitBitmap(FiveByTwo()));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "frame.bmp.tmp"));
}

TEST(FourBitBitmap, AFailedWriteLeavesNothingBehind) {
  testing::ScratchFolder folder;
  // The write fails when the parent folder does not exist.
  EXPECT_FALSE(WriteFourBitBitmap(FiveByTwo(), folder.path() / "missing" / "frame.bmp"));
  // A folder standing at the bitmap's name cannot be replaced by it.
  const auto occupied = folder.path() / "taken.bmp";
  std::filesystem::create_directories(occupied / "inside");
  EXPECT_FALSE(WriteFourBitBitmap(FiveByTwo(), occupied));
  // The failed write leaves the folder and its content in place and removes its temporary file.
  EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "taken.bmp.tmp"));
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/frame_bitmap_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "subpic/bitmap_rle_compression.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/indexed_picture.h"

namespace tarvella {
namespace {

// The frame made whole, encoded and compressed: what the encoder must give
// without making it.
std::vector<std::uint8_t> ByTheWholeFrame(const SubpictureBitmap& area, std::uint32_t x1,
                                          std::uint32_t y1, SubpictureFrameSize size, bool rle) {
  // Builds the reference: the whole frame from ComposeSubpictureFrame, copied into an
  // IndexedPicture, encoded as a 4-bit bitmap and, when rle is set, compressed as one byte buffer.
  const SubpictureBitmap frame = ComposeSubpictureFrame(area, x1, y1, size);
  IndexedPicture picture(frame.width, frame.height);
  picture.pixels = frame.pixels;
  std::vector<std::uint8_t> bytes = EncodeFourBitBitmap(picture);
  return rle ? CompressBitmapBytesRLE(bytes).bytes : bytes;
}

// Runs of a few values, so that runs cross the area's edges now and then.
SubpictureBitmap Area(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  SubpictureBitmap area(width, height);
  std::uint8_t value = 0;
  for (std::uint8_t& pixel : area.pixels) {
    // About one pixel in seven starts a new value from 0 to 3, so runs average some seven pixels
    // and often cross the ends of rows.
    if (random() % 7 == 0) {
      value = static_cast<std::uint8_t>(random() % 4);
    }
    pixel = value;
  }
  return area;
}

struct FrameCase {
  const char* name;
  int width;
  int height;
  std::uint32_t x1;
  std::uint32_t y1;
  SubpictureFrameSize size;
};

TEST(FrameBitmapEncoderTest, GivesTheBytesOfTheWholeFrameEncoded) {
  // The cases cover areas inside the frame, touching its right and bottom edges, partly or wholly
  // outside it, an odd frame width of 33 whose rows need padding, and an area 700 pixels wide.
  const FrameCase cases[] = {
      {"Inside", 300, 40, 200, 480, {720, 576}},
      {"TouchesRightAndBottom", 120, 30, 600, 546, {720, 576}},
      {"PartlyOutside", 200, 60, 650, 450, {720, 480}},
      {"WhollyOutside", 50, 20, 4000, 100, {720, 576}},
      {"BelowTheFrame", 50, 20, 100, 600, {720, 480}},
      {"WholeFrameWide", 720, 10, 0, 0, {720, 576}},
      {"OnePixel", 1, 1, 0, 575, {720, 576}},
      {"OddFrameWidth", 30, 5, 2, 2, {33, 9}},
      {"LongRuns", 700, 3, 10, 10, {720, 576}},
  };
  // Advanced for each case and each mode, so no two checks draw the same area.
  unsigned seed = 1;
  for (const FrameCase& test : cases) {
    for (const bool rle : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (rle ? " rle" : " 4-bit"));
      const SubpictureBitmap area = Area(test.width, test.height, seed++);
      EXPECT_EQ(EncodeSubpictureFrameBitmap(area, test.x1, test.y1, test.size, rle),
                ByTheWholeFrame(area, test.x1, test.y1, test.size, rle));
    }
  }
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "subpic/subpicture_frame_decoder.h"
#include "subpic/subpicture_unit_builder.h"

namespace tarvella {
namespace {

using testing::RecordingLog;
using testing::SetArea;
using testing::UnitBuilder;

// One expectation for SubpictureFrameSizeFor; across these cases the rate alone decides the plane,
// whatever the height, zero included: 29.97 gives 720 × 480 and 25 gives 720 × 576.
struct FrameSizeCase {
  int videoHeight;
  double rate;
  SubpictureFrameSize expected;
};

class FrameSizeTest : public ::testing::TestWithParam<FrameSizeCase> {};

TEST_P(FrameSizeTest, IsTheFullPlaneOfTheTvSystem) {
  const FrameSizeCase& c = GetParam();
  // The suite has no name generator, so the message streams the height and rate to tell a failing
  // case apart.
  EXPECT_EQ(SubpictureFrameSizeFor(c.videoHeight, c.rate), c.expected)
      << c.videoHeight << " lines at " << c.rate;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameSizeTest,
    ::testing::Values(FrameSizeCase{480, 29.97, {720, 480}}, FrameSizeCase{240, 29.97, {720, 480}},
                      FrameSizeCase{576, 25.0, {720, 576}}, FrameSizeCase{288, 25.0, {720, 576}},
                      FrameSizeCase{0, 25.0, {720, 576}}, FrameSizeCase{0, 29.97, {720, 480}},
                      // A 30-frame rate never has 576 lines.
                      FrameSizeCase{576, 29.97, {720, 480}}));

// A 3 × 3 picture whose eight sample points are, in sampling order,
// (0,0) (2,0) (2,2) (0,2) (1,0) (2,1) (1,2) (0,1).
SubpictureBitmap Samples(const std::vector<std::uint8_t>& values) {
  SubpictureBitmap picture(3, 3);
  // Corners come first, then the middle of each edge, each group clockwise from the top left; the
  // centre (1,1) is never set, so only border samples carry the test values.
  const int points[8][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}};
  for (std::size_t i = 0; i < 8; ++i) {
    picture.Set(points[i][0], points[i][1], values[i]);
  }
  return picture;
}

struct BackgroundCase {
  std::string name;
  std::vector<std::uint8_t> samples;
  std::uint8_t expected;
};

class BackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(BackgroundTest, IsTheMostFrequentBorderSample) {
  EXPECT_EQ(SubpictureBackground(Samples(GetParam().samples)), GetParam().expected);
}

// In Majority, 3 is five of the eight samples; in both tie cases 1 and 2 have four each and the
// first sample's value wins, 1 and then 2.
INSTANTIATE_TEST_SUITE_P(
    Samples, BackgroundTest,
    ::testing::Values(BackgroundCase{"AllBackground", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
                      BackgroundCase{"Majority", {1, 3, 3, 2, 3, 3, 1, 3}, 3},
                      BackgroundCase{"TieGoesToTheFirstSeen", {1, 2, 2, 2, 1, 1, 1, 2}, 1},
                      BackgroundCase{"TieOfCornersAndEdges", {2, 2, 2, 2, 1, 1, 1, 1}, 2}),
    [](const ::testing::TestParamInfo<BackgroundCase>& param) { return param.param.name; });

TEST(SubpictureBackgroundTest, OneByOnePicture) {
  // A single pixel is its own whole border, so its value 2 is the background.
  EXPECT_EQ(SubpictureBackground(SubpictureBitmap(1, 1, 2)), 2);
}

// A picture whose border is 1 and inside 2, drawn at several corners.
SubpictureBitmap Framed(int width, int height) {
  SubpictureBitmap picture(width, height, 1);
  // Both loops stop one short of each edge, so the interior holds (width − 2) × (height − 2)
  // pixels of 2, and a picture under 3 wide or tall has none.
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      picture.Set(x, y, 2);
    }
  }
  return picture;
}

std::size_t CountOf(const SubpictureBitmap& bitmap, std::uint8_t value) {
  // The frame's background takes the border's value 1, so every 2 in it comes from the picture's
  // interior and the count measures how much of it was drawn.
  return static_cast<std::size_t>(std::count(bitmap.pixels.begin(), bitmap.pixels.end(), value));
}

TEST(ComposeSubpictureFrameTest, DrawsThePictureAtItsCornerOnTheBackground) {
  // Framed(4, 3) has two interior pixels, (1,1) and (2,1), which land at (11,21) and (12,21), both
  // inside the 720 × 576 frame.
  const SubpictureBitmap frame = ComposeSubpictureFrame(Framed(4, 3), 10, 20, {720, 576});
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(frame.height, 576);
  EXPECT_EQ(frame.At(9, 20), 1);  // background: the border's colour
  EXPECT_EQ(frame.At(11, 21), 2);
  EXPECT_EQ(CountOf(frame, 2), 2u);
}

struct ClipCase {
  std::string name;
  std::uint32_t x1, y1;
  int width, height;
  std::size_t drawnInside;  // pixels of 2 that land in the frame
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, DrawsOnlyInsideTheFrame) {
  const ClipCase& c = GetParam();
  const SubpictureBitmap frame =
      ComposeSubpictureFrame(Framed(c.width, c.height), c.x1, c.y1, {720, 480});
  EXPECT_EQ(frame.pixels.size(), 720u * 480u);
  EXPECT_EQ(CountOf(frame, 2), c.drawnInside);
}

// In PastTheBottom only rows 478 and 479 are in the frame, and only interior row 1 lands there, at
// 479, giving its eight columns; TouchesTheCorner puts the 2 × 2 interior at columns 717–718 and
// rows 477–478, all inside.
INSTANTIATE_TEST_SUITE_P(
    Corners, ClipTest,
    ::testing::Values(ClipCase{"FarRight", 4000, 10, 10, 10, 0},
                      ClipCase{"FarBelow", 10, 4000, 10, 10, 0},
                      // Columns 100..719 of a 720-wide picture: 619 inside after the border.
                      ClipCase{"FullWidthShifted", 100, 0, 720, 3, 619},
                      ClipCase{"PastTheBottom", 0, 478, 10, 10, 8},
                      ClipCase{"TouchesTheCorner", 716, 476, 4, 4, 4}),
    [](const ::testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

TEST(DecodeUnitToFrameTest, EmptyUnitOrSkippedBitmapGivesNoFrame) {
  RecordingLog log;
  // One display sequence that sets an area 4 columns by 2 rows and nothing else.
  const std::vector<std::uint8_t> unit = UnitBuilder().Add({0, SetArea(0, 3, 0, 1), {}}).Build();
  EXPECT_FALSE(DecodeUnitToFrame({}, 576, false, {}, log, "u").frame);
  // An empty unit and a set third argument both give no frame; the same unit with it clear yields
  // a full-height frame and writes nothing to the log.
  EXPECT_FALSE(DecodeUnitToFrame(unit, 576, true, {}, log, "u").frame);
  const DecodedSubpictureFrame decoded = DecodeUnitToFrame(unit, 576, false, {}, log, "u");
  ASSERT_TRUE(decoded.frame);
  EXPECT_EQ(decoded.frame->height, 576);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace tarvella

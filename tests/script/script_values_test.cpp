// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_values.h"

#include <gtest/gtest.h>

#include <string>

#include "media/frame_rate.h"

namespace tarvella {
namespace {

// The style chooses the wording. Styles outside 0 to 5, such as 6 or -1, fall back to Yes/No, the
// same as the default argument.
TEST(ScriptValuesTest, FlagsInEveryStyle) {
  const struct {
    int style;
    const char* yes;
    const char* no;
  } cases[] = {
      {0, "True", "False"},           {1, "Yes", "No"}, {2, "TRUE", "FALSE"}, {3, "YES", "NO"},
      {4, "Permitted", "Prohibited"}, {5, "1", "0"},    {6, "Yes", "No"},     {-1, "Yes", "No"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FlagText(true, c.style), c.yes) << c.style;
    EXPECT_EQ(FlagText(false, c.style), c.no) << c.style;
  }
  EXPECT_EQ(FlagText(true), "Yes");
}

// Each coded value has text only for codes 0 and 1; any other code gives an empty text.
// Sub-picture and image types give no text even for 0.
TEST(ScriptValuesTest, CodedValuesHaveTextsOnlyForTheirCodes) {
  const struct {
    int code;
    std::string_view resolution, frameRate, dropType, bitrateType, subPictureType, imageType;
  } cases[] = {
      {0, "NTSC", "30 fps", "Drop frame", "Constant", "", ""},
      {1, "PAL", "25 fps", "Non-drop frame", "Variable", "menu", "Image"},
      {2, "", "", "", "", "", ""},
      {-1, "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolutionText(c.code), c.resolution) << c.code;
    EXPECT_EQ(FrameRateText(c.code), c.frameRate) << c.code;
    EXPECT_EQ(DropTypeText(c.code), c.dropType) << c.code;
    EXPECT_EQ(BitrateTypeText(c.code), c.bitrateType) << c.code;
    EXPECT_EQ(SubPictureTypeText(c.code), c.subPictureType) << c.code;
    EXPECT_EQ(ImageTypeText(c.code), c.imageType) << c.code;
  }
}

// 132 gives 4 and 135 gives 7. A code still outside 0 to 7 after that, such as 8 or -3, gives the
// first size, 720 x 480.
TEST(ScriptValuesTest, PictureSizeCodesTakenModulo128) {
  const struct {
    int code;
    std::string_view text;
  } cases[] = {
      {0, "720 x 480"}, {1, "704 x 480"},   {2, "352 x 480"},   {3, "352 x 240"},
      {4, "720 x 576"}, {5, "704 x 576"},   {6, "352 x 576"},   {7, "352 x 288"},
      {8, "720 x 480"}, {132, "720 x 576"}, {135, "352 x 288"}, {-3, "720 x 480"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureSizeText(c.code), c.text) << c.code;
  }
}

// The width counts the sign: -42 at width 5 is "-0042". A longer number is never cut, and width 0
// still prints "0".
TEST(ScriptValuesTest, IntegersAndPaddedNumbers) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(6000000), "6000000");
  EXPECT_EQ(IntegerText(-12), "-12");
  const struct {
    std::int64_t value;
    int width;
    const char* text;
  } cases[] = {
      {7, 2, "07"}, {1, 4, "0001"}, {12345, 2, "12345"}, {0, 0, "0"}, {-42, 5, "-0042"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZeroPadded(c.value, c.width), c.text) << c.value << " " << c.width;
  }
}

// The limit counts the characters kept from the end, not the result's length. Thirteen characters
// are kept, giving 16 in all with "...". A text within the limit comes back unchanged.
TEST(ScriptValuesTest, LeftShortenedKeepsTheEnd) {
  EXPECT_EQ(LeftShortened("/home/user/project/VTS_01_1.m2v", 13), ".../VTS_01_1.m2v");
  EXPECT_EQ(LeftShortened("short", 5), "short");
  EXPECT_EQ(LeftShortened("", 3), "");
}

// Frames follow ";" only at exactly 25 frames per second.
TEST(ScriptValuesTest, TimesSeparateTheFramesByTheDefaultRate) {
  // The default rate is shared state that other tests read, so it is saved here and restored after
  // the loop. Hours are not held to two digits: 100 prints in full.
  const double saved = DefaultFrameRate();
  const struct {
    double rate;
    TTimeCode time;
    const char* text;
  } cases[] = {
      {25.0, {0, 0, 9, 24}, "00:00:09;24"},
      {29.97, {0, 0, 9, 29}, "00:00:09:29"},
      {30.0, {1, 2, 3, 4}, "01:02:03:04"},
      {25.0, {100, 0, 0, 0}, "100:00:00;00"},
  };
  for (const auto& c : cases) {
    SetDefaultFrameRate(c.rate);
    EXPECT_EQ(TimeText(c.time), c.text) << c.rate;
  }
  SetDefaultFrameRate(saved);
}

}  // namespace
}  // namespace tarvella

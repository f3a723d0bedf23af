// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_unit_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "subpic/subpicture_unit_builder.h"

namespace tarvella {
namespace {

using testing::Bytes;
using testing::Commands;
using testing::RecordingLog;
using testing::SetArea;
using testing::UnitBuilder;

Bytes SoundUnit() {
  return testing::FourByTwoUnit();
}

const std::vector<std::uint8_t> kSoundPixels = {1, 2, 2, 2, 3, 3, 3, 3};

TEST(SubpictureUnitDecoderTest, DecodesASoundUnitWithoutWarning) {
  RecordingLog log;
  const DecodedSubpictureUnit decoded = DecodeSubpictureUnit(SoundUnit(), {}, log, "unit_0001");
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(decoded.damaged);
  EXPECT_EQ(decoded.decode.X1, 10u);
  EXPECT_EQ(decoded.decode.Y1, 20u);
  EXPECT_EQ(decoded.decode.X2, 13u);
  EXPECT_EQ(decoded.decode.Y2, 21u);
  EXPECT_EQ(decoded.colourWord, 0x1234);
  EXPECT_EQ(decoded.cut.endTime, (TTimeCode{0, 0, 1, 3}));
  EXPECT_EQ(decoded.picture.width, 4);
  EXPECT_EQ(decoded.picture.height, 2);
  EXPECT_EQ(decoded.picture.pixels, kSoundPixels);
}

// The decoded area's size from the first sequence's coordinates.
struct AreaCase {
  std::string name;
  std::uint32_t x1, x2, y1, y2;
  int width;
  int height;
  bool damaged;
};

class AreaSizeTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaSizeTest, StaysWithinThePlane) {
  const AreaCase& c = GetParam();
  const Bytes unit = UnitBuilder().Add({0, SetArea(c.x1, c.x2, c.y1, c.y2), {}}).Build();
  RecordingLog log;
  const DecodedSubpictureUnit decoded = DecodeSubpictureUnit(unit, {}, log, "u");
  EXPECT_EQ(decoded.picture.width, c.width);
  EXPECT_EQ(decoded.picture.height, c.height);
  EXPECT_EQ(decoded.damaged, c.damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaSizeTest,
    ::testing::Values(AreaCase{"Plain", 100, 199, 10, 59, 100, 50, false},
                      AreaCase{"ZeroWideBecomesOne", 10, 9, 0, 0, 1, 1, false},
                      AreaCase{"WiderThan720IsCut", 0, 799, 0, 0, 720, 1, false},
                      // 16-bit width of a reversed area: large, so cut.
                      AreaCase{"ReversedWidthIsCut", 100, 50, 0, 0, 720, 1, false},
                      AreaCase{"HigherThan576IsCut", 0, 0, 0, 999, 1, 576, false},
                      AreaCase{"ZeroHighBecomesOne", 0, 0, 300, 299, 1, 1, false},
                      AreaCase{"BottomAboveTop", 0, 0, 300, 100, 1, 1, true}),
    [](const ::testing::TestParamInfo<AreaCase>& param) { return param.param.name; });

// Units damaged in one place: each still gives the pixels that could be
// decoded, and one warning naming it.
struct DamageCase {
  std::string name;
  Bytes unit;
  std::vector<std::uint8_t> pixels;
};

class DamagedUnitTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedUnitTest, YieldsWhatWasDecodedAndOneWarning) {
  const DamageCase& c = GetParam();
  RecordingLog log;
  const DecodedSubpictureUnit decoded =
      DecodeSubpictureUnit(c.unit, {}, log, "t01_v002c001_20_0007");
  EXPECT_TRUE(decoded.damaged);
  EXPECT_EQ(decoded.picture.pixels, c.pixels);
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("t01_v002c001_20_0007"), std::string::npos) << log.Warnings()[0];
}

// The first sequence sets the field offsets first: after its delay, its
// next offset and the command byte come the top field's, then the bottom's.
Bytes WithFieldOffset(std::size_t at, std::uint16_t offset) {
  Bytes unit = SoundUnit();
  const std::size_t first = static_cast<std::size_t>(unit[2] << 8 | unit[3]);
  unit[first + at] = static_cast<std::uint8_t>(offset >> 8);
  unit[first + at + 1] = static_cast<std::uint8_t>(offset);
  return unit;
}

Bytes SizeBeyondTheBytes() {
  Bytes unit = SoundUnit();
  unit[0] = 0x10;
  return unit;
}

Bytes SecondSequenceOutside() {
  Bytes unit = SoundUnit();
  unit.resize(unit.size() - 3);  // cuts the second sequence's commands
  unit[1] = static_cast<std::uint8_t>(unit.size());
  return unit;
}

Bytes OperandPastTheEnd() {
  Bytes unit = SoundUnit();
  unit.back() = 0x05;  // a display area without its six bytes
  return unit;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedUnitTest,
    ::testing::Values(
        DamageCase{"TopFieldOffsetOutside", WithFieldOffset(5, 0x4000), {0, 0, 0, 0, 3, 3, 3, 3}},
        DamageCase{
            "BottomFieldOffsetOutside", WithFieldOffset(7, 0x4000), {1, 2, 2, 2, 0, 0, 0, 0}},
        DamageCase{"SizeBeyondTheBytesRead", SizeBeyondTheBytes(), kSoundPixels},
        DamageCase{"SequenceCutShort", SecondSequenceOutside(), kSoundPixels},
        DamageCase{"OperandPastTheEnd", OperandPastTheEnd(), kSoundPixels},
        DamageCase{"ShorterThanItsHeader", {0x00, 0x08, 0x00}, {0}},
        DamageCase{
            "BottomAboveTop",
            UnitBuilder().Fields({0x5E}, {0x13}).Add({0, SetArea(10, 13, 21, 10), {}}).Build(),
            {1, 2, 2, 2}}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

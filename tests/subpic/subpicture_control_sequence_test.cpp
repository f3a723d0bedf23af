// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_control_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "subpic/subpicture_unit_builder.h"

namespace tarvella {
namespace {

using testing::Bytes;
using testing::Commands;
using testing::SetArea;
using testing::UnitBuilder;

// Bytes 2 and 3 of the unit hold, big-endian, the offset of the first control sequence, where the
// walk starts.
SubpictureControlTable Read(const Bytes& unit, const SubpictureDecodeOptions& options = {}) {
  const std::uint16_t first = static_cast<std::uint16_t>(unit[2] << 8 | unit[3]);
  return ReadControlSequences(unit, first, options);
}

// Turns on collecting contrast changes for fades and area changes for scrolls.
SubpictureDecodeOptions FadeAndScroll() {
  SubpictureDecodeOptions options;
  options.parseFade = true;
  options.parseScroll = true;
  return options;
}

// With these options a set-contrast command's operand is replaced: 15, 14, 13 and 2 give 0xFED2
// whatever the operand is.
SubpictureDecodeOptions OptionContrasts() {
  SubpictureDecodeOptions options;
  options.contrastE2 = 15;
  options.contrastE1 = 14;
  options.contrastP = 13;
  options.contrastBg = 2;
  return options;
}

// Only the frame rate changes, and it decides whether a stop time is shortened: 29.97 shortens it
// and 30 does not.
SubpictureDecodeOptions AtRate(double rate) {
  SubpictureDecodeOptions options;
  options.frameRate = rate;
  return options;
}

// One sequence with the given commands; what it leaves in force.
struct CommandCase {
  std::string name;
  std::uint16_t delay;
  Bytes commands;
  SubpictureDecodeOptions options;
  // 1 after no command or a start command, 2 once a stop command has been read.
  std::uint16_t displayState;
  std::uint16_t colourWord;
  std::uint16_t contrastWord;
  SubpictureArea area;
  bool forced;
  // Stays empty unless a stop command sets it from the sequence's delay.
  TTimeCode endTime;
  std::vector<SubpictureContrastChange> contrastChanges;
  std::vector<SubpictureAreaChange> areaChanges;
};

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

// Builds a unit of one sequence with the case's delay and commands and no explicit next offset,
// and expects it to be read without damage.
TEST_P(CommandTest, LeavesItsValuesInTheRecord) {
  const CommandCase& c = GetParam();
  const Bytes unit = UnitBuilder().Add({c.delay, c.commands, {}}).Build();
  const SubpictureControlTable table = Read(unit, c.options);
  ASSERT_EQ(table.sequences.size(), 1u);
  EXPECT_TRUE(table.damage.empty()) << table.damage;
  const SubpictureControlSequence& s = table.sequences[0];
  EXPECT_EQ(s.displayState, c.displayState);
  EXPECT_EQ(s.colourWord, c.colourWord);
  EXPECT_EQ(s.contrastWord, c.contrastWord);
  EXPECT_EQ(s.area, c.area);
  EXPECT_EQ(table.forced, c.forced);
  EXPECT_EQ(table.endTime, c.endTime);
  EXPECT_EQ(table.contrastChanges, c.contrastChanges);
  EXPECT_EQ(table.areaChanges, c.areaChanges);
}

// The contrast word of a sequence that has no set-contrast command; each later sequence starts
// from it again instead of inheriting the earlier word.
constexpr std::uint16_t kFresh = SubpictureControlSequence::kDefaultContrastWord;
// 100 delay units are 1137 ms.
constexpr std::uint16_t kDelay100 = 100;

// 0x00 only sets forced; 0x01 changes nothing the record shows; 0x02 sets display state 2 and the
// end time; SetArea(100, 619, 400, 449) reads back as {100, 400, 619, 449}, its second and third
// values swapped; the change-colour-contrast size of 6 skips itself and four more bytes, reaching
// 0x03 0xAB 0xCD; the unknown 0x42 is skipped alone, so 0x03 0x11 0x22 still sets colour 0x1122;
// with fades and scrolls on, the contrast word keeps its operand and each change is listed with
// the 1137 ms delay.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{"Nothing", 0, {}, {}, 1, 0, kFresh, {}, false, {}, {}, {}},
        CommandCase{"ForcedStart", 0, {0x00}, {}, 1, 0, kFresh, {}, true, {}, {}, {}},
        CommandCase{"StartDisplay", 0, {0x01}, {}, 1, 0, kFresh, {}, false, {}, {}, {}},
        CommandCase{"StopDisplayAt25",
                    kDelay100,
                    {0x02},
                    {},
                    2,
                    0,
                    kFresh,
                    {},
                    false,
                    {0, 0, 1, 3},
                    {},
                    {}},
        // 5273 units are 59994 ms, 00:01:00.00 at 29.97 unless shortened
        // to 59934 ms.
        CommandCase{"StopDisplayAtNtscIsShortened",
                    5273,
                    {0x02},
                    AtRate(29.97),
                    2,
                    0,
                    kFresh,
                    {},
                    false,
                    {0, 0, 59, 28},
                    {},
                    {}},
        CommandCase{"StopDisplayAt30IsNotShortened",
                    5273,
                    {0x02},
                    AtRate(30.0),
                    2,
                    0,
                    kFresh,
                    {},
                    false,
                    {0, 1, 0, 0},
                    {},
                    {}},
        CommandCase{
            "SetColour", 0, {0x03, 0x12, 0x34}, {}, 1, 0x1234, kFresh, {}, false, {}, {}, {}},
        CommandCase{"SetContrastTakesTheOptions",
                    0,
                    {0x04, 0x12, 0x34},
                    OptionContrasts(),
                    1,
                    0,
                    0xFED2,
                    {},
                    false,
                    {},
                    {},
                    {}},
        CommandCase{"SetContrastIsCollectedForFades",
                    kDelay100,
                    {0x04, 0x12, 0x34},
                    FadeAndScroll(),
                    1,
                    0,
                    0x1234,
                    {},
                    false,
                    {},
                    {{0x1234, 1137}},
                    {}},
        CommandCase{"SetArea",
                    0,
                    SetArea(100, 619, 400, 449),
                    {},
                    1,
                    0,
                    kFresh,
                    SubpictureArea{100, 400, 619, 449},
                    false,
                    {},
                    {},
                    {}},
        CommandCase{"SetAreaIsCollectedForScrolls",
                    kDelay100,
                    Commands({{0x04, 0x00, 0x77}, SetArea(1, 2, 3, 4)}),
                    FadeAndScroll(),
                    1,
                    0,
                    0x0077,
                    SubpictureArea{1, 3, 2, 4},
                    false,
                    {},
                    {{0x0077, 1137}},
                    {{SubpictureArea{1, 3, 2, 4}, 0x0077, 1137}}},
        // The size counts its own two bytes.
        CommandCase{"ChangeColourContrastIsSkipped",
                    0,
                    {0x07, 0x00, 0x06, 0x03, 0x99, 0x99, 0x99, 0x03, 0xAB, 0xCD},
                    {},
                    1,
                    0xABCD,
                    kFresh,
                    {},
                    false,
                    {},
                    {},
                    {}},
        CommandCase{"UnknownBytesArePassedOver",
                    0,
                    {0x42, 0x03, 0x11, 0x22},
                    {},
                    1,
                    0x1122,
                    kFresh,
                    {},
                    false,
                    {},
                    {},
                    {}}),
    [](const ::testing::TestParamInfo<CommandCase>& param) { return param.param.name; });

// The first sequence sets colour, contrast and area; the second only stops, and its delay of 100
// units is read as 1137 ms.
TEST(ControlSequenceTest, ColourAreaAndOffsetsCarryOverButContrastDoesNot) {
  const Bytes unit =
      UnitBuilder()
          .Add({0, Commands({{0x03, 0x12, 0x34}, {0x04, 0x56, 0x78}, SetArea(1, 2, 3, 4)}), {}})
          .Add({kDelay100, {0x02}, {}})
          .Build();
  const SubpictureControlTable table = Read(unit, FadeAndScroll());
  ASSERT_EQ(table.sequences.size(), 2u);
  const SubpictureControlSequence& second = table.sequences[1];
  EXPECT_EQ(second.colourWord, 0x1234);
  EXPECT_EQ(second.contrastWord, kFresh);
  EXPECT_EQ(second.area, (SubpictureArea{1, 3, 2, 4}));
  EXPECT_EQ(second.topFieldOffset, table.sequences[0].topFieldOffset);
  EXPECT_EQ(second.bottomFieldOffset, table.sequences[0].bottomFieldOffset);
  EXPECT_EQ(second.displayState, 2);
  EXPECT_EQ(table.sequences[0].displayState, 1);
  EXPECT_EQ(second.delayMs, 1137u);
}

// Units whose sequence chain is damaged: how far the walk gets.
struct WalkCase {
  std::string name;
  Bytes unit;
  std::size_t sequences;
  bool damaged;
};

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

// Whatever the damage, the walk must end with the expected number of sequences, and report damage
// exactly when the case expects it.
TEST_P(WalkTest, StopsInsideTheUnitAndTable) {
  const WalkCase& c = GetParam();
  const SubpictureControlTable table = Read(c.unit);
  EXPECT_EQ(table.sequences.size(), c.sequences);
  EXPECT_EQ(!table.damage.empty(), c.damaged) << table.damage;
}

// The first sequence at 4, the second after it pointing back to it.
Bytes TwoSequencesPointingBack() {
  // The second sequence's next offset of 4 leads back to the first, so both are kept and damage is
  // reported, while in PointsToItself a single sequence whose next offset is its own start is a
  // normal end.
  return UnitBuilder().Add({0, {}, {}}).Add({0, {}, std::uint16_t{4}}).Build();
}

Bytes NextOutsideTheUnit() {
  // A next offset of 0xFFF0 lies beyond the unit's end, so the one sequence is kept and damage is
  // reported.
  return UnitBuilder().Add({0, {}, std::uint16_t{0xFFF0}}).Build();
}

// 13,000 sequences of five bytes, each pointing to the next.
Bytes GrowingSequences() {
  // The header holds room for the size, then the first offset, 4; each sequence is delay 0 0, its
  // next offset big-endian, and 0xFF ending its commands, and 13,000 × 5 + 4 = 65,004 bytes still
  // fits a 16-bit size.
  Bytes unit = {0, 0, 0, 4};
  for (std::size_t i = 0; i < 13'000; ++i) {
    const std::size_t next = unit.size() + 5;
    unit.insert(unit.end(), {0, 0, static_cast<std::uint8_t>(next >> 8),
                             static_cast<std::uint8_t>(next), 0xFF});
  }
  // Bytes 0 and 1 take the unit's size; the walk stops with damage after 4096 sequences, long
  // before the last sequence, whose next offset equals the size and so points past the end.
  unit[0] = static_cast<std::uint8_t>(unit.size() >> 8);
  unit[1] = static_cast<std::uint8_t>(unit.size());
  return unit;
}

Bytes OperandPastTheEnd() {
  Bytes unit = UnitBuilder().Add({0, {}, {}}).Build();
  unit.back() = 0x03;  // set colour, its operand missing
  // Only one of the operand's two bytes follows, so the sequence is kept but reported as damaged.
  unit.push_back(0x12);
  unit[1] = static_cast<std::uint8_t>(unit.size());
  return unit;
}

Bytes FirstSequenceOutside() {
  Bytes unit = UnitBuilder().Add({0, {}, {}}).Build();
  // Raises the high byte of the first offset to 0x40, which places the first sequence outside the
  // unit: no sequence is read and damage is reported.
  unit[2] = 0x40;
  return unit;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, WalkTest,
    ::testing::Values(WalkCase{"PointsToItself", UnitBuilder().Add({0, {}, {}}).Build(), 1, false},
                      WalkCase{"LoopsBack", TwoSequencesPointingBack(), 2, true},
                      WalkCase{"NextOutsideTheUnit", NextOutsideTheUnit(), 1, true},
                      WalkCase{"ThirteenThousandGrowingSequences", GrowingSequences(), 4096, true},
                      WalkCase{"OperandPastTheEnd", OperandPastTheEnd(), 1, true},
                      WalkCase{"FirstSequenceOutside", FirstSequenceOutside(), 0, true}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

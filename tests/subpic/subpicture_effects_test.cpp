// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "subpic/subpicture_unit_builder.h"
#include "subpic/subpicture_unit_decoder.h"

namespace tarvella {

void PrintTo(const TFadeEntry& fade, std::ostream* out) {
  *out << "{start " << fade.startMs << " ms, " << fade.durationMs << " ms, " << std::hex
       << fade.startContrast << " to " << fade.endContrast << std::dec << "}";
}

void PrintTo(const TScrollEntry& scroll, std::ostream* out) {
  *out << "{start " << scroll.startMs << " ms, " << scroll.durationMs << " ms, type "
       << static_cast<int>(scroll.type) << ", contrast " << std::hex << scroll.contrastWord
       << std::dec << "}";
}

namespace {

using testing::Bytes;
using testing::Commands;
using testing::RecordingLog;
using testing::SetArea;
using testing::UnitBuilder;

// Set-contrast commands 100 ms apart, from 0 ms.
std::vector<SubpictureContrastChange> ContrastCommands(const std::vector<std::uint16_t>& words) {
  std::vector<SubpictureContrastChange> changes;
  for (std::size_t i = 0; i < words.size(); ++i) {
    changes.push_back({words[i], static_cast<std::uint32_t>(i * 100)});
  }
  return changes;
}

struct FadeCase {
  std::string name;
  std::vector<SubpictureContrastChange> changes;
  TFadeList fades;
};

class DetectFadesTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(DetectFadesTest, FindsRunsOfEqualContrastSteps) {
  const FadeCase& c = GetParam();
  EXPECT_EQ(DetectFades(c.changes), c.fades);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectFadesTest,
    ::testing::Values(
        FadeCase{"TwoCommands", ContrastCommands({0x0FF0, 0x3FF0}), {}},
        // E2 grows by 2 at every step: the fade runs from the second command
        // to the last.
        FadeCase{"FiveCommandsOneStep",
                 ContrastCommands({0x2FF0, 0x4FF0, 0x6FF0, 0x8FF0, 0xAFF0}),
                 {{100, 300, 0x4FF0, 0xAFF0}}},
        FadeCase{"FourCommandsOneStep", ContrastCommands({0x2FF0, 0x4FF0, 0x6FF0, 0x8FF0}), {}},
        // A run of unchanged contrasts ends where it starts.
        FadeCase{
            "FiveEqualCommands", ContrastCommands({0x8FF0, 0x8FF0, 0x8FF0, 0x8FF0, 0x8FF0}), {}},
        // E2 up by one and Bg down by one at every step.
        FadeCase{"TwoNibblesStepTogether",
                 ContrastCommands({0x1FF8, 0x2FF7, 0x3FF6, 0x4FF5, 0x5FF4}),
                 {{100, 300, 0x2FF7, 0x5FF4}}},
        // The third step also raises Bg: no four equal steps remain.
        FadeCase{"AnotherNibbleBreaksTheRun",
                 ContrastCommands({0x1FF0, 0x2FF0, 0x3FF1, 0x4FF1, 0x5FF1}),
                 {}},
        // A run followed by a different step starts one command earlier.
        FadeCase{"RunEndingBeforeTheLastCommand",
                 ContrastCommands({0x0FF0, 0x2FF0, 0x4FF0, 0x6FF0, 0x8FF0, 0x8FF0}),
                 {{0, 400, 0x0FF0, 0x8FF0}}},
        FadeCase{
            "ThreeStepsThenAStop", ContrastCommands({0x0FF0, 0x2FF0, 0x4FF0, 0x6FF0, 0x6FF0}), {}},
        FadeCase{"FadeInThenOut",
                 ContrastCommands({0x0FF0, 0x3FF0, 0x6FF0, 0x9FF0, 0xCFF0, 0x9FF0, 0x6FF0, 0x3FF0,
                                   0x0FF0}),
                 {{0, 400, 0x0FF0, 0xCFF0}, {500, 300, 0x9FF0, 0x0FF0}}},
        // Delays that go backwards in a damaged unit.
        FadeCase{"TimeGoingBackwards",
                 {{0x2FF0, 400}, {0x4FF0, 300}, {0x6FF0, 200}, {0x8FF0, 100}, {0xAFF0, 0}},
                 {{300, 0, 0x4FF0, 0xAFF0}}}),
    [](const ::testing::TestParamInfo<FadeCase>& param) { return param.param.name; });

// Set-display-area commands 100 ms apart, from 0 ms, with the given top and
// bottom edges; command i is read under contrast word 0xF000 + i.
std::vector<SubpictureAreaChange> AreaCommands(const std::vector<std::uint32_t>& y1,
                                               const std::vector<std::uint32_t>& y2) {
  std::vector<SubpictureAreaChange> changes;
  for (std::size_t i = 0; i < y1.size(); ++i) {
    changes.push_back({{100, y1[i], 199, y2[i]},
                       static_cast<std::uint16_t>(0xF000 + i),
                       static_cast<std::uint32_t>(i * 100)});
  }
  return changes;
}

const std::vector<std::uint32_t> kStill(5, 100);
const std::vector<std::uint32_t> kDown{100, 104, 108, 112, 116};
const std::vector<std::uint32_t> kUp{116, 112, 108, 104, 100};

struct ScrollCase {
  std::string name;
  std::vector<SubpictureAreaChange> changes;
  TScrollList scrolls;
};

class DetectScrollsTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(DetectScrollsTest, FindsEdgesMovingSteadily) {
  const ScrollCase& c = GetParam();
  EXPECT_EQ(DetectScrolls(c.changes), c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectScrollsTest,
    ::testing::Values(
        ScrollCase{"BottomEdgeDown",
                   AreaCommands(kStill, kDown),
                   {{100, 300, ScrollType::DownIn, 0xF001}}},
        ScrollCase{
            "BottomEdgeUp", AreaCommands(kStill, kUp), {{100, 300, ScrollType::UpOut, 0xF001}}},
        ScrollCase{
            "TopEdgeDown", AreaCommands(kDown, kStill), {{100, 300, ScrollType::DownOut, 0xF001}}},
        ScrollCase{"TopEdgeUp", AreaCommands(kUp, kStill), {{100, 300, ScrollType::UpIn, 0xF001}}},
        // The bottom edge's scroll comes before the top edge's.
        ScrollCase{
            "WholeAreaDown",
            AreaCommands(kDown, {200, 204, 208, 212, 216}),
            {{100, 300, ScrollType::DownIn, 0xF001}, {100, 300, ScrollType::DownOut, 0xF001}}},
        ScrollCase{"ThreeSteps", AreaCommands({100, 100, 100, 100}, {100, 104, 108, 112}), {}},
        ScrollCase{"OneLineSteps", AreaCommands(kStill, {100, 101, 102, 103, 104}), {}},
        // The last command does not move the edge and is left out.
        ScrollCase{"StopAtTheEnd",
                   AreaCommands(kStill, {100, 104, 108, 112, 112}),
                   {{100, 200, ScrollType::DownIn, 0xF001}}},
        ScrollCase{"DownThenUp",
                   AreaCommands(std::vector<std::uint32_t>(9, 50),
                                {100, 104, 108, 112, 116, 112, 108, 104, 100}),
                   {{100, 300, ScrollType::DownIn, 0xF001}, {500, 300, ScrollType::UpOut, 0xF005}}},
        ScrollCase{"TwoCommands", AreaCommands({100, 100}, {100, 150}), {}}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) { return param.param.name; });

// A unit of five sequences, 512 ms apart: each sets the contrast, E2 growing
// by 3 from 3, and then the display area, its bottom edge growing by 4 from
// line 20.
Bytes FadingScrollingUnit() {
  const std::uint16_t words[] = {0x3FF0, 0x6FF0, 0x9FF0, 0xCFF0, 0xFFF0};
  UnitBuilder builder;
  for (std::uint16_t i = 0; i < 5; ++i) {
    const Bytes contrast = {0x04, static_cast<std::uint8_t>(words[i] >> 8),
                            static_cast<std::uint8_t>(words[i])};
    const Bytes stop = i == 4 ? Bytes{0x02} : Bytes{};
    builder.Add({static_cast<std::uint16_t>(45 * i),
                 Commands({contrast, SetArea(10, 13, 20, 20 + 4u * i), stop}),
                 {}});
  }
  return builder.Build();
}

struct UnitEffectsCase {
  std::string name;
  bool parseFade;
  bool parseScroll;
  std::uint16_t firstContrast;
  TFadeList fades;
  TScrollList scrolls;
};

class UnitEffectsTest : public ::testing::TestWithParam<UnitEffectsCase> {};

TEST_P(UnitEffectsTest, AreFoundOnlyWhenAskedFor) {
  const UnitEffectsCase& c = GetParam();
  SubpictureDecodeOptions options;
  options.contrastE2 = 9;
  options.contrastE1 = 8;
  options.contrastP = 7;
  options.contrastBg = 1;
  options.parseFade = c.parseFade;
  options.parseScroll = c.parseScroll;
  RecordingLog log;
  const DecodedSubpictureUnit decoded =
      DecodeSubpictureUnit(FadingScrollingUnit(), options, log, "unit");
  EXPECT_FALSE(decoded.damaged);
  EXPECT_EQ(decoded.contrastWord, c.firstContrast);
  EXPECT_EQ(decoded.cut.fades, c.fades);
  EXPECT_EQ(decoded.cut.scrolls, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    Options, UnitEffectsTest,
    ::testing::Values(
        UnitEffectsCase{"Neither", false, false, 0x9871, {}, {}},
        UnitEffectsCase{"Fades", true, false, 0x3FF0, {{512, 1536, 0x6FF0, 0xFFF0}}, {}},
        // Without fades every contrast is the options' one, scrolls included.
        UnitEffectsCase{
            "Scrolls", false, true, 0x9871, {}, {{512, 1536, ScrollType::DownIn, 0x9871}}},
        UnitEffectsCase{"Both",
                        true,
                        true,
                        0x3FF0,
                        {{512, 1536, 0x6FF0, 0xFFF0}},
                        {{512, 1536, ScrollType::DownIn, 0x6FF0}}}),
    [](const ::testing::TestParamInfo<UnitEffectsCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

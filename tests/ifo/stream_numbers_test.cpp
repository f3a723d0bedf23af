// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/stream_numbers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace tarvella {
namespace {

TEST(AudioStreamNumberTest, ControlWords) {
  const struct {
    std::uint16_t word;
    int number;
  } cases[] = {{0x0000, -1},
               {0x8000, 0},
               {0x8300, 3},
               {0x8700, 7},
               // Only bits 10..8 name the stream.
               {0xF8FF, 0},
               {0x0100, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(AudioStreamNumber(c.word), c.number) << std::hex << c.word;
  }
}

TEST(SubpictureControlTest, SplitsTheBigEndianNumberInStoredOrder) {
  EXPECT_EQ(SplitSubpictureControl(0x81020304), (SubpictureControlBytes{0x81, 0x02, 0x03, 0x04}));
}

constexpr auto k43 = SubpictureView::FourByThree;
constexpr auto kWide = SubpictureView::Wide;
constexpr auto kLetterbox = SubpictureView::Letterbox;
constexpr auto kPanScan = SubpictureView::PanScan;

struct SubpictureCase {
  const char* what;
  SubpictureControlBytes control;  // 4:3, wide, letterbox, pan-scan
  int stream;
  int displayType;
  SubpictureView view;
  int number;
};

std::string CaseName(const testing::TestParamInfo<SubpictureCase>& info) {
  std::string name;
  for (const char ch : std::string(info.param.what)) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
}

class SubpictureStreamNumberTest : public testing::TestWithParam<SubpictureCase> {};

TEST_P(SubpictureStreamNumberTest, PicksTheStreamOfTheView) {
  const SubpictureCase& c = GetParam();
  EXPECT_EQ(SubpictureStreamNumber(c.control, c.stream, c.displayType, c.view), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SubpictureStreamNumberTest,
    testing::Values(
        // A 4:3 title (display type 2) uses only the 4:3 byte.
        SubpictureCase{"4:3 first stream on 0", {0x80, 0, 0, 0}, 1, 2, k43, 0},
        SubpictureCase{"4:3 second stream on 1", {0x81, 0, 0, 0}, 2, 2, k43, 1},
        SubpictureCase{"4:3 second stream on 0", {0x80, 0, 0, 0}, 2, 2, k43, 0},
        SubpictureCase{"4:3 refuses wide", {0x81, 0, 0, 0}, 2, 2, kWide, -1},
        SubpictureCase{"4:3 refuses pan-scan", {0x81, 0, 0, 3}, 2, 2, kPanScan, -1},
        SubpictureCase{"unused stream", {0, 0, 0, 0}, 2, 2, k43, -1},
        SubpictureCase{"unused first stream", {0, 0, 0, 0}, 1, 2, k43, -1},
        SubpictureCase{"flag bits are not part of the number", {0xC5, 0, 0, 0}, 2, 2, k43, 5},
        // Wide screen with letterbox only (display type 1): wide and letterbox.
        SubpictureCase{"letterbox-only first wide", {0x80, 0, 1, 0}, 1, 1, kWide, 0},
        SubpictureCase{"letterbox-only first letterbox", {0x80, 0, 1, 0}, 1, 1, kLetterbox, 1},
        SubpictureCase{"letterbox-only refuses 4:3", {0x80, 0, 1, 0}, 1, 1, k43, -1},
        SubpictureCase{"letterbox-only refuses pan-scan", {0x80, 0, 1, 2}, 1, 1, kPanScan, -1},
        SubpictureCase{"letterbox-only second wide", {0x82, 2, 3, 0}, 2, 1, kWide, 2},
        SubpictureCase{"letterbox-only second letterbox", {0x82, 2, 3, 0}, 2, 1, kLetterbox, 3},
        // Stream 0 is taken only by the first stream or when nothing else is named.
        SubpictureCase{"later stream on 0 beside others", {0x80, 0, 1, 0}, 2, 1, kWide, -1},
        // Pan-scan allowed (display types 3 and 4): every wide-screen view, not 4:3.
        SubpictureCase{"pan-scan only", {0x81, 1, 1, 2}, 2, 3, kPanScan, 2},
        SubpictureCase{"pan-scan only refuses 4:3", {0x81, 1, 1, 2}, 2, 3, k43, -1},
        SubpictureCase{"both allowed wide", {0x81, 1, 1, 2}, 2, 4, kWide, 1},
        SubpictureCase{"both allowed letterbox", {0x81, 1, 3, 2}, 2, 4, kLetterbox, 3},
        SubpictureCase{"both allowed pan-scan", {0x81, 1, 3, 2}, 2, 4, kPanScan, 2},
        SubpictureCase{
            "both allowed, wide = letterbox: no pan-scan", {0x81, 1, 1, 2}, 2, 4, kPanScan, -1},
        SubpictureCase{"first stream keeps its pan-scan", {0x81, 1, 1, 2}, 1, 4, kPanScan, 2},
        SubpictureCase{"both allowed refuses 4:3", {0x81, 1, 3, 2}, 2, 4, k43, -1},
        // Display type 0 (and anything unknown) refuses no view.
        SubpictureCase{"type 0 4:3", {0x85, 1, 3, 2}, 2, 0, k43, 5},
        SubpictureCase{"type 0 pan-scan", {0x85, 1, 3, 2}, 2, 0, kPanScan, 2},
        SubpictureCase{"unknown type wide", {0x85, 1, 3, 2}, 2, 9, kWide, 1},
        // Views are numbered 1 to 4; another number names no control byte,
        // not even for an available first stream on a type that refuses nothing.
        SubpictureCase{"view 0", {0x81, 1, 3, 2}, 1, 0, SubpictureView{0}, -1},
        SubpictureCase{"view 5", {0x81, 1, 3, 2}, 1, 0, SubpictureView{5}, -1},
        // Bit 5 is reserved: numbers 32 to 63 name no subpicture sub-stream.
        SubpictureCase{"first stream on 32", {0xA0, 0, 0, 0}, 1, 2, k43, -1},
        SubpictureCase{"wide on 33", {0x81, 0x21, 3, 2}, 2, 4, kWide, -1},
        // Program chains have 32 subpicture streams.
        SubpictureCase{"last stream", {0x9F, 0, 0, 0}, 32, 2, k43, 31},
        SubpictureCase{"stream 0 does not exist", {0x81, 0, 0, 0}, 0, 2, k43, -1},
        SubpictureCase{"stream 33 does not exist", {0x81, 0, 0, 0}, 33, 2, k43, -1}),
    CaseName);

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_run_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvella {
namespace {

using Row = std::vector<std::uint8_t>;

// One field's bytes decoded into a bitmap of `width` columns and the given
// number of field rows (rows 0, 2, ...); `fill` is the bitmap's value before;
// `cut` whether a run reached past the end of its line.
struct RunCase {
  std::string name;
  std::vector<std::uint8_t> data;
  int width;
  std::uint8_t fill;
  std::vector<Row> rows;
  bool cut = false;
};

class RunLengthTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunLengthTest, DecodesTheFieldRows) {
  const RunCase& c = GetParam();
  const int fieldRows = static_cast<int>(c.rows.size());
  SubpictureBitmap bitmap(c.width, fieldRows * 2, c.fill);
  EXPECT_EQ(DecodeSubpictureField(c.data, 0, bitmap), c.cut);
  for (int r = 0; r < fieldRows; ++r) {
    const auto begin = bitmap.pixels.begin() + 2 * r * c.width;
    EXPECT_EQ(Row(begin, begin + c.width), c.rows[static_cast<std::size_t>(r)])
        << "field row " << r;
    EXPECT_EQ(Row(begin + c.width, begin + 2 * c.width),
              Row(static_cast<std::size_t>(c.width), c.fill))
        << "the other field's row " << 2 * r + 1 << " is untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RunLengthTest,
    ::testing::Values(
        // 01 01: one pixel of 1; 11 10: three of 2.
        RunCase{"FourBitCodes", {0x5E}, 4, 0, {{1, 2, 2, 2}}},
        // 00 0101 11: five of 3.
        RunCase{"EightBitCode", {0x17}, 5, 0, {{3, 3, 3, 3, 3}}},
        // 0000 010100 01: twenty of 1.
        RunCase{"TwelveBitCode", {0x05, 0x10}, 20, 0, {Row(20, 1)}},
        // 000000 01100100 10: a hundred of 2.
        RunCase{"SixteenBitCode", {0x01, 0x92}, 100, 0, {Row(100, 2)}},
        // A short run written in 16 bits: 000000 00000101 11, five of 3.
        RunCase{"SixteenBitCodeOfAShortRun", {0x00, 0x17}, 5, 0, {{3, 3, 3, 3, 3}}},
        // 10 01, then fourteen zero bits and 11: the rest of the line.
        RunCase{"RunToTheEndOfTheLine", {0x90, 0x00, 0x30}, 7, 0, {{1, 1, 3, 3, 3, 3, 3}}},
        // 11 01 is cut to the two columns; the rest of the byte is skipped.
        RunCase{"RunCutAtTheLineEnd", {0xDF, 0x5E}, 2, 0, {{1, 1}, {1, 2}}, true},
        RunCase{"NextLineAtTheNextByte", {0x7F, 0x6F}, 1, 0, {{3}, {2}}},
        // 01 00: one pixel of 0 leaves the 3 that was there.
        RunCase{"ValueZeroIsNotWritten", {0x45}, 2, 3, {{3, 1}}},
        RunCase{"BytesRunOut", {0x50}, 4, 0, {{1, 0, 0, 0}}},
        RunCase{"NoBytes", {}, 2, 0, {{0, 0}}}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return param.param.name; });

TEST(RunLengthTest, BottomFieldFillsTheOddRowsAndStopsAtTheLastRow) {
  SubpictureBitmap bitmap(1, 3);
  EXPECT_FALSE(DecodeSubpictureField(std::vector<std::uint8_t>{0x5F, 0x6F, 0x7F}, 1, bitmap));
  EXPECT_EQ(bitmap.pixels, (std::vector<std::uint8_t>{0, 1, 0}));
}

}  // namespace
}  // namespace tarvella

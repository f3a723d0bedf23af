// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/rle8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvella {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::size_t count, std::uint8_t value) {
  return Bytes(count, value);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const auto& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// width is the number of pixels in a line; in every case the pixels are whole lines of it.
struct Rle8Case {
  std::string name;
  Bytes pixels;
  std::size_t width;
  Bytes encoded;
};

class Rle8Encoding : public ::testing::TestWithParam<Rle8Case> {};

TEST_P(Rle8Encoding, WritesRunsLineEndsAndTheBitmapEnd) {
  const auto& c = GetParam();
  // Each line becomes count and value pairs of at most 255, followed by 0 0; the last line ends
  // with 0 1 instead.
  EXPECT_EQ(EncodeRle8(c.pixels, c.width), c.encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rle8Encoding,
    ::testing::Values(
        Rle8Case{"RunOf300SplitsInto255And45", Repeat(300, 7), 300, {255, 7, 45, 7, 0, 1}},
        Rle8Case{"RunOfExactly255", Repeat(255, 2), 255, {255, 2, 0, 1}},
        Rle8Case{"RunOf510IsTwoFullRuns", Repeat(510, 3), 510, {255, 3, 255, 3, 0, 1}},
        Rle8Case{"EveryLineEndsWith00TheLastWith01",
                 Join({Repeat(3, 1), Repeat(3, 2), Repeat(3, 3)}),
                 3,
                 {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 1}},
        Rle8Case{"RunsStopAtTheLineEndEvenWhenTheNextLineGoesOn",
                 Repeat(8, 5),
                 4,
                 {4, 5, 0, 0, 4, 5, 0, 1}},
        Rle8Case{"AlternatingPixelsAreRunsOfOne",
                 {0, 1, 0, 1, 0},
                 5,
                 {1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1}},
        Rle8Case{"WidthNotAMultipleOfFour",
                 {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0, 0, 0},
                 7,
                 {2, 1, 3, 2, 2, 3, 0, 0, 3, 3, 4, 0, 0, 1}},
        Rle8Case{"OnePixel", {9}, 1, {1, 9, 0, 1}},
        Rle8Case{"NoLinesIsJustTheBitmapEnd", {}, 4, {0, 1}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace tarvella

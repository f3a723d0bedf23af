// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvella {
namespace {

struct TimeCase {
  std::uint32_t ms;
  double rate;
  TTimeCode expected;
};

class SubpictureTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SubpictureTimeTest, CountsFramesAndCarriesAFullSecond) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(SubpictureMsToTimeCode(c.ms, c.rate), c.expected) << c.ms << " ms at " << c.rate;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubpictureTimeTest,
    ::testing::Values(TimeCase{0, 25.0, {0, 0, 0, 0}}, TimeCase{3'723'000, 25.0, {1, 2, 3, 0}},
                      // 24.5 frames: ties go to even.
                      TimeCase{980, 25.0, {0, 0, 0, 24}},
                      // 24.75 frames round to 25: a whole second.
                      TimeCase{990, 25.0, {0, 0, 1, 0}}, TimeCase{59'990, 25.0, {0, 1, 0, 0}},
                      TimeCase{3'599'990, 25.0, {1, 0, 0, 0}}, TimeCase{500, 29.97, {0, 0, 0, 15}},
                      TimeCase{999, 29.97, {0, 0, 1, 0}},
                      // No rate: 40 ms frames.
                      TimeCase{520, 0.0, {0, 0, 0, 13}}, TimeCase{990, 0.0, {0, 0, 1, 0}}));

}  // namespace
}  // namespace tarvella

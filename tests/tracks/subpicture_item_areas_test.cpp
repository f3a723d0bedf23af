// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "tracks/subpicture_item.h"

namespace tarvella {
namespace {

struct AreasCase {
  int width;
  int height;
  double rate;
  SubpictureItemAreas expected;
};

class ItemAreasCases : public ::testing::TestWithParam<AreasCase> {};

TEST_P(ItemAreasCases, FollowTheFrameAndTheDiscRate) {
  const AreasCase& c = GetParam();
  TSubPictureItem item;
  item.width = c.width;
  item.height = c.height;
  const SubpictureItemAreas areas = ItemAreasOf(item, c.rate);
  EXPECT_EQ(areas.image, c.expected.image);
  EXPECT_EQ(areas.display, c.expected.display);
  EXPECT_EQ(areas.pixel, c.expected.pixel);
}

// A 30 frames per second display reaches the frame's last line; a 25 frames
// per second one stops a line short.
INSTANTIATE_TEST_SUITE_P(
    Frames, ItemAreasCases,
    ::testing::Values(AreasCase{720, 576, 25.0, {{0, 0, 719, 575}, {0, 2, 719, 574}, {2, 574}}},
                      AreasCase{720, 480, 29.97, {{0, 0, 719, 479}, {0, 2, 719, 479}, {2, 479}}},
                      AreasCase{720, 480, 30.0, {{0, 0, 719, 479}, {0, 2, 719, 479}, {2, 479}}}));

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/read_block_size.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace tarvella {
namespace {

TEST(ReadBlockSize, FollowsTheFileUpToTheLargestBlock) {
  struct Case {
    std::uint64_t fileSize;
    std::size_t expected;
  };
  constexpr std::size_t kLargest = 1 << 20;
  constexpr std::size_t kUnit = 2048;
  const Case cases[] = {
      {0, kUnit},                          // an empty file still gets a buffer
      {1, kUnit},                          // a part unit is a whole one
      {kUnit, kUnit},                      // an exact fit
      {kUnit + 1, 2 * kUnit},              // a pack and a bit
      {kLargest - 1, kLargest},            // just under the block
      {kLargest, kLargest},                // the block itself
      {std::uint64_t{8} << 30, kLargest},  // a whole VOB file
      {~std::uint64_t{0} - 10, kLargest},  // no overflow near the top
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBlockSize(c.fileSize, kLargest, kUnit), c.expected) << c.fileSize;
  }
}

}  // namespace
}  // namespace tarvella

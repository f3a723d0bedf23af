// SPDX-License-Identifier: GPL-2.0-or-later
// When a subpicture unit's file holds the whole unit: its first two bytes
// say how long it is, and they may come in separate packets.

#include "demux/subpicture_unit_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvella {
namespace {

using Packets = std::vector<std::vector<std::uint8_t>>;

struct FillCase {
  const char* name;
  Packets packets;
  bool complete;
};

class SubpictureUnitFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(SubpictureUnitFillTest, IsCompleteOnceTheDeclaredSizeIsWritten) {
  SubpictureUnitFill fill;
  for (const std::vector<std::uint8_t>& packet : GetParam().packets) {
    fill.Add(packet);
  }
  EXPECT_EQ(fill.Complete(), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubpictureUnitFillTest,
    ::testing::Values(FillCase{"Nothing", {}, false}, FillCase{"OneSizeByte", {{0x00}}, false},
                      FillCase{"Short", {{0x01, 0x00, 1, 2}, {3}}, false},
                      FillCase{"Exact", {{0x00, 0x05, 1}, {2, 3}}, true},
                      // 0x0104 bytes, the size cut between two packets.
                      FillCase{"SizeBytesInTwoPackets",
                               {{0x01}, {0x04}, std::vector<std::uint8_t>(0x0102)},
                               true},
                      FillCase{"SizeBytesInTwoPacketsShort",
                               {{0x01}, {0x04}, std::vector<std::uint8_t>(0x0101)},
                               false},
                      FillCase{"MoreThanDeclared", {{0x00, 0x03, 1, 2}}, true},
                      FillCase{"ADamagedSizeBelowTwo", {{0x00, 0x00}}, true}),
    [](const ::testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarvella

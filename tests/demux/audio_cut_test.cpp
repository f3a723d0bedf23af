// SPDX-License-Identifier: GPL-2.0-or-later
// Where the PTS and Main modes cut an audio stream at a segment's start:
// the worked cases of the three alignments, the packet after a deferred
// one, LPCM cut in whole sample groups, and header values that would make
// a packet's duration meaningless.

#include "demux/audio_cut.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvella {
namespace {

struct CutCase {
  const char* name;
  std::vector<double> frameStartsMs;
  double packetEndMs;
  double segStartMs;
  PtsAlign align;
  bool palRate;
  std::optional<std::size_t> cut;
};

TEST(AudioCutTest, TheAlignmentChoosesTheFrameThatOpensTheSegment) {
  const std::vector<CutCase> cases = {
      // AC-3 frames of 32 ms at 980, 1012, 1044 ms; the segment at 1000 ms.
      {"center: 1012 is 12 ms away, 980 is 20",
       {980, 1012, 1044},
       1076,
       1000,
       PtsAlign::Center,
       true,
       1},
      {"right at 25 fps: 980 is 1800 ticks before, over 1755",
       {980, 1012},
       1044,
       1000,
       PtsAlign::Right,
       true,
       1},
      {"right at 25 fps: 985 is 1350 ticks before",
       {985, 1017},
       1049,
       1000,
       PtsAlign::Right,
       true,
       0},
      {"right at 29.97: 983 is 1530 ticks before, over 1441",
       {983, 1015},
       1047,
       1000,
       PtsAlign::Right,
       false,
       1},
      {"left", {980, 1012}, 1044, 1000, PtsAlign::Left, true, 0},
      {"center: the packet's end is nearer than its last frame",
       {940, 972},
       1004,
       1000,
       PtsAlign::Center,
       true,
       std::nullopt},
      {"right: no frame after the one too early",
       {970},
       1002,
       1000,
       PtsAlign::Right,
       true,
       std::nullopt},
      // The packet after a deferred one starts after the segment: there is
      // no frame at or before it, and the cut is at the first frame.
      {"right after a deferred packet", {1002, 1034}, 1066, 1000, PtsAlign::Right, true, 0},
      {"left after a deferred packet", {1002, 1034}, 1066, 1000, PtsAlign::Left, true, 0},
      {"no frame header: the packet goes whole to the new segment",
       {},
       1030,
       1000,
       PtsAlign::Center,
       true,
       0},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(CutFrame(c.frameStartsMs, c.packetEndMs, c.segStartMs, c.align, c.palRate), c.cut)
        << c.name;
  }
}

TEST(AudioCutTest, LpcmIsCutInWholeSampleGroups) {
  // 16-bit stereo at 48 kHz, 2000 bytes (500 samples, 10.4 ms) from 990 ms:
  // 480 samples before 1000 ms, 1920 bytes.
  EXPECT_EQ(LpcmCutOffset(16, 2, 48000, 990, 1000, 2000), 1920u);
  // 24-bit stereo: a group is two sample periods of 6 bytes; 3 periods
  // before the start would split one, so the cut moves to a group's end.
  const std::optional<std::size_t> cut24 = LpcmCutOffset(24, 2, 48000, 1000, 1000.0625, 1200);
  ASSERT_TRUE(cut24);
  EXPECT_EQ(*cut24 % 12, 0u) << *cut24;
  const std::optional<std::size_t> cut20 = LpcmCutOffset(20, 2, 48000, 990, 1000, 2000);
  ASSERT_TRUE(cut20);
  EXPECT_EQ(*cut20 % 10, 0u) << *cut20;
  // A packet that starts at or after the segment is not cut.
  EXPECT_EQ(LpcmCutOffset(16, 2, 48000, 1000, 1000, 2000), 0u);
}

TEST(AudioCutTest, AReservedOrZeroHeaderValueGivesNoDurationToCutBy) {
  EXPECT_FALSE(LpcmCutOffset(0, 2, 48000, 990, 1000, 2000));  // quantisation code 3
  EXPECT_FALSE(LpcmCutOffset(16, 2, 0, 990, 1000, 2000));     // reserved sampling code
  EXPECT_FALSE(PacketTicks(1536, 0));                         // AC-3 fscod 3, DTS SFREQ 0
  EXPECT_EQ(PacketTicks(1536, 48000), 2880);                  // one AC-3 frame: 32 ms
  EXPECT_EQ(PacketTicks(512, 48000), 960);                    // one DTS frame
}

}  // namespace
}  // namespace tarvella

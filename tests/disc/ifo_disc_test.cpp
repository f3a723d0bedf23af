// SPDX-License-Identifier: GPL-2.0-or-later
// Our IFO reader against libdvdread on the authored test discs, and the
// damaged copies that libdvdread gives up on.

#include <gtest/gtest.h>

#include <string>

#include "dvdread_summary.h"
#include "ifo/ifo_loader.h"
#include "ifo/recording_log.h"
#include "ifo_summary.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

// The parameter is a test disc name that TestDiscFolder resolves.
class IntactDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(IntactDiscTest, ReadsWhatLibdvdreadReads) {
  const std::filesystem::path folder = TestDiscFolder(GetParam());
  RecordingLog log;
  const IfoLoadResult ours = LoadIfoSet(folder / "VIDEO_TS.IFO", log);
  ASSERT_TRUE(ours.recognised);
  // gtest builds the streamed message only when the expectation fails, so front() runs only when
  // there is at least one warning.
  EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();

  const DiscSummary expected = ReadWithLibdvdread(folder);
  // Without this check, an empty libdvdread reading could compare equal to an empty reading of
  // ours.
  ASSERT_FALSE(expected.titles.empty());
  // On a mismatch, gtest prints both sides through PrintTo, which uses Describe's line-per-title
  // text.
  EXPECT_EQ(SummariseIfoSet(ours.set), expected);
}

INSTANTIATE_TEST_SUITE_P(Discs, IntactDiscTest, ::testing::Values("pal_4x3", "ntsc_16x9"));

TEST(DiscFormatTest, DerivesTheFrameRateOfEachDisc) {
  RecordingLog log;
  // Both loads share one log, and its warnings are not checked here.
  const IfoLoadResult pal = LoadIfoSet(TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO", log);
  const IfoLoadResult ntsc = LoadIfoSet(TestDiscFolder("ntsc_16x9") / "VIDEO_TS.IFO", log);
  // Compared exactly with EXPECT_EQ, so the loader must produce exactly these doubles.
  EXPECT_EQ(pal.frameRate, 25.0);
  EXPECT_EQ(pal.pictureSize, (PictureSize{720, 576}));
  EXPECT_EQ(ntsc.frameRate, 29.97);
  EXPECT_EQ(ntsc.pictureSize, (PictureSize{720, 480}));
  // The NTSC disc is expected to load two title sets.
  EXPECT_EQ(ntsc.TitleSetsLoaded(), 2);
}

TEST(DamagedDiscTest, ABrokenIfoWithAGoodBackupGivesOneWarningAndAFullEntry) {
  RecordingLog log;
  const IfoLoadResult damaged = LoadIfoSet(TestDiscFolder("damaged_ifo") / "VIDEO_TS.IFO", log);
  // The only warning is the one for the broken IFO, after which its backup is loaded.
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("is not correct. Loading"), std::string::npos);
  // The set holds the VMG and one title set, and the title set's entry must come from the .BUP
  // file.
  ASSERT_EQ(damaged.set.Count(), 2u);
  EXPECT_EQ(damaged.set.entries[1].fileName.extension(), ".BUP");

  RecordingLog intactLog;
  const IfoLoadResult intact = LoadIfoSet(TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO", intactLog);
  // What is loaded from the backup must summarise like the intact pal_4x3 disc and match its menu
  // unit count and palette.
  EXPECT_EQ(SummariseIfoSet(damaged.set), SummariseIfoSet(intact.set));
  EXPECT_EQ(damaged.set.entries[1].vts.menus.units.size(),
            intact.set.entries[1].vts.menus.units.size());
  EXPECT_EQ(damaged.palette, intact.palette);
}

TEST(DamagedDiscTest, BrokenIfoAndBackupGiveTwoWarningsAndAnEmptyEntry) {
  RecordingLog log;
  const IfoLoadResult damaged =
      LoadIfoSet(TestDiscFolder("damaged_ifo_and_bup") / "VIDEO_TS.IFO", log);
  // The second warning is the one for the backup failing as well.
  ASSERT_EQ(log.Warnings().size(), 2u);
  EXPECT_NE(log.Warnings()[1].find("is not correct too. Information corrupted."),
            std::string::npos);
  ASSERT_EQ(damaged.set.Count(), 2u);
  // The broken title set still has an entry of kind Vts, but its PGC, menu and cell address tables
  // are empty.
  const IfoEntry& broken = damaged.set.entries[1];
  EXPECT_EQ(broken.kind, IfoKind::Vts);
  EXPECT_TRUE(broken.vts.titlePgcs.entries.empty());
  EXPECT_TRUE(broken.vts.menus.units.empty());
  EXPECT_TRUE(broken.vts.titleCellAddresses.entries.empty());
  // The VMG and the rest of the load are unaffected.
  EXPECT_EQ(damaged.set.entries[0].vmg.titleSearch.entries.size(), 1u);
  // A frame rate is still derived even though one title set is empty.
  EXPECT_TRUE(damaged.frameRate.has_value());
}

}  // namespace
}  // namespace tarvella::testing

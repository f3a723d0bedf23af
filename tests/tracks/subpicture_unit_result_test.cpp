// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_unit_result.h"
#include "tracks/subpicture_stream_insertion.h"

#include <gtest/gtest.h>

#include <string>

#include "subpic/unit_bitmap.h"
#include "tracks/track_list.h"

namespace tarvella {
namespace {

// One case for CorrectSubPicture. The unit's forced flag and its packed colour and contrast words
// go in. The expected forced flag and the four colours and four contrasts come out.
struct CorrectionCase {
  std::string name;
  VobDomain domain;
  bool unitForced;
  std::uint16_t colourWord;    // E2 E1 P Bg
  std::uint16_t contrastWord;  // E2 E1 P Bg
  bool forced;
  std::array<int, 4> colours;
  std::array<int, 4> contrasts;
};

class CorrectSubPictureTest : public ::testing::TestWithParam<CorrectionCase> {};

// Only the end time, the forced flag and the two words are set on a written unit. The end time
// must pass through unchanged.
TEST_P(CorrectSubPictureTest, GivesTheItemColoursContrastsAndForcedFlag) {
  const CorrectionCase& c = GetParam();
  UnitBitmapResult decoded;
  decoded.status = UnitBitmapStatus::Written;
  decoded.cut.endTime = TTimeCode{0, 0, 2, 5};
  decoded.cut.forced = c.unitForced;
  decoded.colourWord = c.colourWord;
  decoded.contrastWord = c.contrastWord;

  const SubpictureUnitResult result = CorrectSubPicture(decoded, c.domain);
  EXPECT_EQ(result.endTime, (TTimeCode{0, 0, 2, 5}));
  EXPECT_EQ(result.forced, c.forced);
  EXPECT_EQ(result.colours, c.colours);
  EXPECT_EQ(result.contrasts, c.contrasts);
}

// Each colour nibble comes out one higher, in word order: 0x1234 gives 2, 3, 4, 5 and 0xF00E gives
// 16, 1, 1, 15. A menu unit is forced even with its own flag clear, while a title unit keeps its
// flag.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectSubPictureTest,
                         ::testing::Values(
                             // 0..15 spread over 0..100: 1 → 7, 3 → 20, 8 → 53, 15 → 100.
                             CorrectionCase{"MenuIsAlwaysForced",
                                            VobDomain::Menus,
                                            false,
                                            0x1234,
                                            0xFFF0,
                                            true,
                                            {2, 3, 4, 5},
                                            {100, 100, 100, 0}},
                             CorrectionCase{"TitleKeepsItsUnitsFlag",
                                            VobDomain::Titles,
                                            false,
                                            0xF00E,
                                            0x1380,
                                            false,
                                            {16, 1, 1, 15},
                                            {7, 20, 53, 0}},
                             CorrectionCase{"ForcedTitle",
                                            VobDomain::Titles,
                                            true,
                                            0x0000,
                                            0x0000,
                                            true,
                                            {1, 1, 1, 1},
                                            {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<CorrectionCase>& param) {
                           // The case name becomes the test name's suffix, so it must be a valid
                           // identifier.
                           return param.param.name;
                         });

// A track made before its unit's file was closed holds an entry of the
// unit: both the item and the entry learn the result.
TEST(RecordSubpictureResultTest, ReachesTheItemAndTheTrackEntriesMadeOfIt) {
  // Two items from one menu file, and a track whose stream holds an entry of each, are all built
  // before any result is recorded.
  TrackList tracks;
  const SubpictureItemSource menu{.domain = VobDomain::Menus};
  const TSubPictureItem item = MakeSubpictureItem("project/VMG/Menu/vmg_v001c001_20.bmp", menu);
  const TSubPictureItem other = MakeSubpictureItem("project/VMG/Menu/vmg_v001c001_20_02.bmp", menu);
  tracks.SubpictureItems().Add(item);
  tracks.SubpictureItems().Add(other);
  Track track;
  track.name = "vmg_v001c001-t";
  track.domain = VobDomain::Menus;
  AddToSubPictureStream(track, item, {}, {});
  AddToSubPictureStream(track, other, {}, {});
  tracks.Append(std::move(track));

  UnitBitmapResult decoded;
  decoded.status = UnitBitmapStatus::Written;
  decoded.colourWord = 0x1234;
  decoded.cut.endTime = {0, 0, 3, 5};
  // A .sup path finds its item by the file name without its extension. An unknown name returns
  // false.
  EXPECT_FALSE(RecordSubpictureResult(tracks, "project/VMG/Menu/unknown_20.sup", decoded));
  ASSERT_TRUE(RecordSubpictureResult(tracks, "project/VMG/Menu/vmg_v001c001_20.sup", decoded));

  const TSubPictureItem* recorded = tracks.SubpictureItems().FindByName("vmg_v001c001_20");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->colours, (std::array<int, 4>{2, 3, 4, 5}));
  EXPECT_EQ(recorded->endTime, (TTimeCode{0, 0, 3, 5}));
  // Only the entry made from the matching item takes the new end time as its duration. The _20_02
  // item's entry keeps zero.
  const std::vector<SubpictureTrackEntry>& entries = tracks.At(0).subpictureStreams[0].entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].duration, (TTimeCode{0, 0, 3, 5}));
  EXPECT_EQ(entries[1].duration, TTimeCode{});
}

}  // namespace
}  // namespace tarvella

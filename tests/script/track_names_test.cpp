// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/track_names.h"

#include <gtest/gtest.h>

#include "script/picture_size_code.h"
#include "script/script_name.h"
#include "tracks/track_list.h"

namespace tarvella {
namespace {

// The name is the layout's prefix, "_v", the VobID in at least three digits, then "c" with the
// cell id, and finally "-t". In VobId mode a VOB of several cells gives "x" with the cell count
// instead: VobID 2 with 4 cells gives "t01_v002x004-t". A VobID of 1000 widens to four digits.
TEST(TrackNameTest, EqualsTheBaseNameOfThePieceWithTrackSuffix) {
  struct Case {
    DomainLayout layout;
    int vobId, cellId, cellCount;
    DemuxMode mode;
    const char* name;
  };
  const Case cases[] = {
      {DomainLayout::TitleSet("01", VobDomain::Titles), 2, 1, 1, DemuxMode::VobId,
       "t01_v002c001-t"},
      {DomainLayout::TitleSet("01", VobDomain::Titles), 2, 3, 4, DemuxMode::VobId,
       "t01_v002x004-t"},
      // With the mode option 0 every cell is a piece of its own.
      {DomainLayout::TitleSet("01", VobDomain::Titles), 2, 3, 4, DemuxMode::CellId,
       "t01_v002c003-t"},
      {DomainLayout::TitleSet("12", VobDomain::Menus), 1, 1, 1, DemuxMode::VobId, "m12_v001c001-t"},
      {DomainLayout::VmgMenus(), 1, 2, 1, DemuxMode::VobId, "vmg_v001c002-t"},
      {DomainLayout::TitleSet("01", VobDomain::Titles), 1000, 1, 1, DemuxMode::VobId,
       "t01_v1000c001-t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackName(c.layout, c.vobId, c.cellId, c.cellCount, c.mode), c.name);
  }
}

TEST(TrackNameTest, OfAFileIsItsNameWithoutFolderAndExtension) {
  // TrackNameOfFile drops the folder and the extension and appends "-t". SceneNameText appends
  // "-s" to a track name.
  EXPECT_EQ(TrackNameOfFile("/p/VTS_01/Titles/t01_v002c001.m2v"), "t01_v002c001-t");
  EXPECT_EQ(SceneNameText("t01_v002c001-t"), "t01_v002c001-t-s");
  EXPECT_EQ(SeamlessText(true), "Seamless");
  EXPECT_EQ(SeamlessText(false), "Non-seamless");
}

TEST(FindTrackTest, FindsTheFirstTrackOfExactlyThatName) {
  TrackList tracks;
  // The first name appears twice on purpose. vobId records each track's position so the test can
  // tell which one was found.
  for (const char* name : {"t01_v002c001-t", "t01_v002c002-t", "t01_v002c001-t"}) {
    Track track;
    track.name = name;
    track.vobId = static_cast<int>(tracks.Count());
    tracks.Append(std::move(track));
  }

  const Track* found = FindTrack(tracks, "t01_v002c001-t");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->vobId, 0);
  // A bare prefix and a name without "-t" both find nothing, so only the exact name matches.
  EXPECT_EQ(FindTrack(tracks, "t01_v002c00"), nullptr);
  EXPECT_EQ(FindTrack(tracks, "t01_v002c001"), nullptr);
  // An audio file whose name carries a stream suffix "_80" maps to no track, while the video file
  // of the same piece does.
  const Track* ofFile = FindTrackOfFile(tracks, "/p/VTS_01/Titles/t01_v002c002_80.ac3");
  EXPECT_EQ(ofFile, nullptr);
  ofFile = FindTrackOfFile(tracks, "/p/VTS_01/Titles/t01_v002c002.m2v");
  ASSERT_NE(ofFile, nullptr);
  EXPECT_EQ(ofFile->vobId, 1);
}

// A repeated text gets "_" plus the count of its earlier uses, so the third "a-s" becomes "a-s_1".
// "a-s-pg" counts as different text. UsesOf counts every use, the first included.
TEST(NameRegistryTest, NumbersEachTextByItsEarlierUses) {
  NameRegistry registry;
  const std::string texts[] = {"a-s", "b-s", "a-s", "a-s", "a-s-pg"};
  const char* expected[] = {"a-s", "b-s", "a-s_1", "a-s_2", "a-s-pg"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(registry.Give(texts[i]).Display(), expected[i]);
  }
  EXPECT_EQ(registry.UsesOf("a-s"), 3);
  EXPECT_EQ(registry.UsesOf("c-s"), 0);
}

TEST(PictureSizeCodeTest, CodesTheSizesTheScriptKnows) {
  struct Case {
    int width, height, code;
  };
  // The eight listed sizes get codes 0 to 7. Sizes outside them, such as 640 x 480, 1920 x 1080 or
  // 0 x 0, give 0, the same code as 720 x 480.
  const Case cases[] = {{720, 480, 0}, {704, 480, 1}, {352, 480, 2},   {352, 240, 3},
                        {720, 576, 4}, {704, 576, 5}, {352, 576, 6},   {352, 288, 7},
                        {640, 480, 0}, {640, 576, 0}, {1920, 1080, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PictureSizeCode(c.width, c.height), c.code) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace tarvella

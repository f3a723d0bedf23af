// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/blank_stubs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

// Tests InsertBlankStubs, which gives each subtitle stream of a title track a blank entry at every
// scene start it leaves uncovered, so that the stream shows nothing there. The fixture builds a 25
// fps track of three 50-frame scenes with one partly covered stream, one fully covered stream and
// one empty stream, plus one French item in the list. Each call takes the track, the subpicture
// items and a blank list shared across calls. It returns how many stubs it added, appends them to
// the track's streams, and adds one BlankEntry to the shared list for each track that needed
// stubs.
constexpr double kPal = 25.0;

TTimeCode Frames(std::uint32_t frames) {
  return FramesToTimeCode(frames, kPal);
}

// Every scene is in VobID 1, so only the start frame and the cell tell scenes apart.
TrackScene Scene(std::uint32_t startFrame, int cellId) {
  TrackScene scene;
  scene.startTime = Frames(startFrame);
  scene.vobId = 1;
  scene.cellId = cellId;
  return scene;
}

// Every entry lasts 20 frames, shorter than a 50-frame scene, so an entry that starts inside a
// scene does not count as covering the next one.
SubpictureTrackEntry Entry(const std::string& name, std::uint32_t startFrame) {
  SubpictureTrackEntry entry;
  entry.name = name;
  entry.startTime = Frames(startFrame);
  entry.duration = Frames(20);
  entry.resolution = 1;
  return entry;
}

// A title of three scenes of 2 s, subtitles in streams 0x20 and 0x21, the
// third stream a place kept for its number.
class BlankStubsTest : public ::testing::Test {
 protected:
  BlankStubsTest() {
    track_.name = "t01_v001x003-t";
    track_.domain = VobDomain::Titles;
    track_.scenes = {Scene(0, 1), Scene(50, 2), Scene(100, 3)};
    track_.SubpictureStreamOf(0x20).entries = {Entry("en_1", 60)};
    track_.SubpictureStreamOf(0x21).entries = {Entry("fr_1", 0), Entry("fr_2", 50),
                                               Entry("fr_3", 100)};
    // Called only for its side effect: the stream exists but holds no entries.
    track_.SubpictureStreamOf(0x22);
    TSubPictureItem french;
    french.name = "fr_1";
    french.forced = false;
    french.displayStop = true;
    items_.Add(french);
  }

  // Entries are printed as name@frame, for example "en_1@60", so both order and start frame are
  // compared.
  std::vector<std::string> Names(int subStream) {
    std::vector<std::string> names;
    for (const SubpictureTrackEntry& entry : track_.SubpictureStreamOf(subStream).entries) {
      names.push_back(entry.name + "@" + std::to_string(TimeCodeToFrames(entry.startTime, kPal)));
    }
    return names;
  }

  Track track_;
  SubpictureItemList items_;
  std::vector<BlankEntry> blanks_;
};

TEST_F(BlankStubsTest, ScenesAStreamShowsNothingInGetAStubOfTheirLength) {
  // The three stubs all go into stream 0x20, because 0x21 covers every scene start and 0x22 is
  // empty.
  EXPECT_EQ(InsertBlankStubs(track_, items_, blanks_, Frames(150), kPal), 3);
  // The subtitle at 60 starts in no scene's first frame; the stubs follow
  // the stream's own entries.
  EXPECT_EQ(Names(0x20), (std::vector<std::string>{"en_1@60", "BlankBmp_1@0", "BlankBmp_1@50",
                                                   "BlankBmp_1@100"}));
  EXPECT_EQ(Names(0x21).size(), 3u) << "a stream with a subpicture at every scene start";
  EXPECT_TRUE(track_.SubpictureStreamOf(0x22).entries.empty()) << "a stream the track never shows";
  const SubpictureTrackEntry& last = track_.SubpictureStreamOf(0x20).entries.back();
  // The last scene runs from frame 100 to the end at 150, so its stub lasts 49 frames, one fewer
  // than the scene.
  EXPECT_EQ(last.duration, Frames(49));
  EXPECT_EQ(last.cellId, 3);
  EXPECT_EQ(last.resolution, 1);

  // All three stubs share one blank, which takes its stop and forced flags from the French item.
  ASSERT_EQ(blanks_.size(), 1u);
  EXPECT_EQ(blanks_[0].name, "BlankBmp_1");
  EXPECT_EQ(blanks_[0].endTime, Frames(49));
  // The French subtitle at 0 is not forced and has its stop.
  EXPECT_FALSE(blanks_[0].forced);
  EXPECT_TRUE(blanks_[0].displayStop);

  // One pass: a second call finds every scene covered.
  EXPECT_EQ(InsertBlankStubs(track_, items_, blanks_, Frames(150), kPal), 0);
  EXPECT_EQ(blanks_.size(), 1u);
}

TEST_F(BlankStubsTest, MenusAndCoveredTracksGetNone) {
  Track menu = track_;
  menu.domain = VobDomain::Menus;
  EXPECT_EQ(InsertBlankStubs(menu, items_, blanks_, Frames(150), kPal), 0);
  // Once 0x20 also has an entry at frames 0, 50 and 100, every scene is covered.
  track_.SubpictureStreamOf(0x20).entries = {Entry("en_1", 0), Entry("en_2", 50),
                                             Entry("en_3", 100)};
  EXPECT_EQ(InsertBlankStubs(track_, items_, blanks_, Frames(150), kPal), 0);
  EXPECT_TRUE(blanks_.empty());
}

TEST_F(BlankStubsTest, EachTrackWithStubsAddsABlankOfItsOwn) {
  Track other = track_;
  ASSERT_GT(InsertBlankStubs(track_, items_, blanks_, Frames(150), kPal), 0);
  ASSERT_GT(InsertBlankStubs(other, items_, blanks_, Frames(150), kPal), 0);
  ASSERT_EQ(blanks_.size(), 2u);
  // The second track's blank is numbered after the one already in the shared list, and the second
  // track's stubs use that new name.
  EXPECT_EQ(blanks_[1].name, "BlankBmp_2");
  EXPECT_EQ(other.SubpictureStreamOf(0x20).entries.back().name, "BlankBmp_2");
}

}  // namespace
}  // namespace tarvella

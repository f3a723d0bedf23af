// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/highlight_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace tarvella {
namespace {

using testing::ScratchFolder;

// Tests BindHighlights, which binds each highlight in a menu track's first highlight stream to a
// subpicture entry with the same VobID and cell. It first looks for an entry whose position lies
// inside the highlight's start–end PTM range, with both ends included. If there is none, it takes
// an entry with the same navigation pack count. It searches the subpicture streams in order, and
// bound items take the entry's name, start time, duration, resolution, drop type and default
// buttons. CellHighlightNames reports those bindings per cell. LoadHighlights reads records that
// AppendHighlight wrote to the .hlt2 file beside a video and deletes the file.
HighlightRecord Highlight(int vobId, int cellId, std::uint32_t startPtm, std::uint32_t endPtm,
                          std::uint32_t navPackCount, int buttons) {
  HighlightRecord record;
  record.vobId = static_cast<std::uint32_t>(vobId);
  record.cellId = static_cast<std::uint32_t>(cellId);
  record.startPtm = startPtm;
  record.endPtm = endPtm;
  record.navPackCount = navPackCount;
  for (int i = 1; i <= buttons; ++i) {
    HighlightButton button;
    button.number = static_cast<std::uint32_t>(i);
    // fill copies one rectangle into every slot of the array, so buttons differ only by their
    // number: button 2 gets 20, 20, 25, 40.
    button.rects.fill({10 * i, 20, 10 * i + 5, 40});
    record.buttons.push_back(button);
  }
  return record;
}

SubpictureTrackEntry Entry(std::string name, int vobId, int cellId, std::uint32_t position,
                           std::uint32_t navPackCount) {
  SubpictureTrackEntry entry;
  entry.name = std::move(name);
  entry.vobId = vobId;
  entry.cellId = cellId;
  entry.position = position;
  entry.navPackCount = navPackCount;
  // These fixed times are what a bound highlight must copy; the test checks them against {0, 0, 1,
  // 5} and {0, 0, 30, 0}.
  entry.startTime = {0, 0, 1, 5};
  entry.duration = {0, 0, 30, 0};
  entry.resolution = 1;
  entry.dropType = 1;
  return entry;
}

// Subpictures go into stream 0x20, and highlights into highlight stream 0 as items that are not
// yet bound.
Track MenuTrack(std::vector<SubpictureTrackEntry> entries,
                std::vector<HighlightRecord> highlights) {
  Track track;
  track.domain = VobDomain::Menus;
  TrackSubpictureStream& stream = track.SubpictureStreamOf(0x20);
  stream.entries = std::move(entries);
  track.highlightStreams.resize(1);
  for (HighlightRecord& record : highlights) {
    HighlightPlayItem item;
    item.record = std::move(record);
    track.highlightStreams[0].items.push_back(std::move(item));
  }
  return track;
}

std::vector<std::string> ButtonNames(const HighlightPlayItem& item) {
  std::vector<std::string> names;
  for (const HighlightButton& button : item.record.buttons) {
    names.push_back(button.name);
  }
  return names;
}

// boundTo runs parallel to highlights, one name for each record in the same order.
struct BindCase {
  const char* what;
  std::vector<SubpictureTrackEntry> entries;
  std::vector<HighlightRecord> highlights;
  // The subpicture each highlight is bound to; empty for an unbound one.
  std::vector<std::string> boundTo;
};

class BindHighlightsTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindHighlightsTest, BindsEachHighlightToTheSubpictureThatDrawsItsButtons) {
  const BindCase& test = GetParam();
  SCOPED_TRACE(test.what);
  Track track = MenuTrack(test.entries, test.highlights);
  BindHighlights(track);

  const std::vector<HighlightPlayItem>& items = track.highlightStreams[0].items;
  ASSERT_EQ(items.size(), test.boundTo.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const HighlightPlayItem& item = items[i];
    const std::string& name = test.boundTo[i];
    EXPECT_EQ(item.bound, !name.empty());
    EXPECT_EQ(item.subpictureName, name);
    // A bound highlight names every one of its buttons after the subpicture plus "_b_", for
    // example "menu_02_b_"; an unbound one leaves the names empty.
    const std::string buttonName = name.empty() ? "" : name + "_b_";
    EXPECT_EQ(ButtonNames(item), std::vector<std::string>(item.record.buttons.size(), buttonName));
    if (item.bound) {
      EXPECT_EQ(item.startTime, (TTimeCode{0, 0, 1, 5}));
      EXPECT_EQ(item.duration, (TTimeCode{0, 0, 30, 0}));
      EXPECT_EQ(item.resolution, 1);
      EXPECT_EQ(item.dropType, 1);
      EXPECT_EQ(item.selectedButton, HighlightPlayItem::kDefaultSelectedButton);
      EXPECT_EQ(item.activatedButton, HighlightPlayItem::kDefaultActivatedButton);
    } else {
      EXPECT_EQ(item.startTime, TTimeCode{});
      EXPECT_EQ(item.selectedButton, 0);
    }
  }
}

// In the first case the counts 29 against 1 and 2 against 30 never match, so positions alone
// decide: 99000 lies in 90000..180000 and 9000 lies in 0..89999. In the same-pack case 10 and
// 50000 both fall outside 20000..30000, so pack count 7 picks the entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindHighlightsTest,
    ::testing::Values(
        BindCase{"each highlight holds the position of one subpicture",
                 {Entry("menu_01", 1, 1, 9000, 1), Entry("menu_02", 1, 1, 99000, 30)},
                 {Highlight(1, 1, 90000, 180000, 29, 2), Highlight(1, 1, 0, 89999, 2, 3)},
                 {"menu_02", "menu_01"}},
        BindCase{"the range holds both its ends",
                 {Entry("at_start", 1, 1, 5000, 0), Entry("at_end", 1, 2, 7000, 0)},
                 {Highlight(1, 1, 5000, 6000, 9, 1), Highlight(1, 2, 6000, 7000, 9, 1)},
                 {"at_start", "at_end"}},
        BindCase{"another cell or VobID does not count",
                 {Entry("other_cell", 1, 2, 100, 4), Entry("other_vob", 2, 1, 100, 4)},
                 {Highlight(1, 1, 0, 1000, 4, 2)},
                 {""}},
        BindCase{"without one in range the same navigation pack binds",
                 {Entry("early", 1, 1, 10, 3), Entry("same_pack", 1, 1, 50000, 7)},
                 {Highlight(1, 1, 20000, 30000, 7, 2)},
                 {"same_pack"}},
        BindCase{"a position in range wins over the same navigation pack",
                 {Entry("same_pack", 1, 1, 10, 7), Entry("in_range", 1, 1, 25000, 8)},
                 {Highlight(1, 1, 20000, 30000, 7, 1)},
                 {"in_range"}},
        BindCase{"nothing matches",
                 {Entry("menu_01", 1, 1, 10, 3)},
                 {Highlight(1, 1, 20000, 30000, 4, 2)},
                 {""}},
        BindCase{"no subpictures at all", {}, {Highlight(1, 1, 0, 100, 0, 1)}, {""}}));

// Stream 0x20 is empty, and both 500 and 600 lie in 0..1000, so the earlier stream 0x21 wins.
TEST(BindHighlightsTest, SearchesEveryStreamInOrder) {
  Track track = MenuTrack({}, {Highlight(1, 1, 0, 1000, 0, 1)});
  track.SubpictureStreamOf(0x21).entries = {Entry("second_stream", 1, 1, 500, 0)};
  track.SubpictureStreamOf(0x22).entries = {Entry("third_stream", 1, 1, 600, 0)};
  BindHighlights(track);
  EXPECT_EQ(track.highlightStreams[0].items[0].subpictureName, "second_stream");
}

// The third highlight, for 2000..3000 with pack count 5, matches neither entry, because 500 is out
// of range and the counts are 0. It therefore appears as nullopt, after the first highlight, in
// highlight order. The arguments are VobID, then cell.
TEST(CellHighlightNamesTest, NamesTheBoundSubpictureOfEachHighlightOfTheCell) {
  Track track = MenuTrack({Entry("menu_01", 1, 1, 500, 0), Entry("menu_02", 1, 2, 500, 0)},
                          {Highlight(1, 1, 0, 1000, 0, 1), Highlight(1, 2, 0, 1000, 0, 1),
                           Highlight(1, 1, 2000, 3000, 5, 1)});
  BindHighlights(track);
  using Names = std::vector<std::optional<std::string>>;
  EXPECT_EQ(CellHighlightNames(track, 1, 1), (Names{"menu_01", std::nullopt}));
  EXPECT_EQ(CellHighlightNames(track, 1, 2), (Names{"menu_02"}));
  EXPECT_EQ(CellHighlightNames(track, 2, 1), Names{});
}

class LoadHighlightsTest : public ::testing::Test {
 protected:
  // LoadHighlights is given the video's path; the records sit in the file with the same stem and
  // the .hlt2 extension.
  std::filesystem::path Video() const { return folder_.path() / "vmg_v001c001.m2v"; }
  std::filesystem::path File() const { return folder_.path() / "vmg_v001c001.hlt2"; }

  ScratchFolder folder_;
};

TEST_F(LoadHighlightsTest, LoadsEveryRecordInOrderAndDeletesTheFile) {
  const std::vector<HighlightRecord> records{Highlight(1, 1, 0, 100, 2, 2),
                                             Highlight(1, 1, 101, 200, 9, 0),
                                             Highlight(1, 2, 300, 400, 12, 3)};
  for (const HighlightRecord& record : records) {
    // A false result means the record was appended.
    ASSERT_FALSE(AppendHighlight(File(), record));
  }
  Track track;
  const HighlightLoad load = LoadHighlights(track, Video());

  EXPECT_TRUE(load.found);
  EXPECT_TRUE(load.complete);
  EXPECT_EQ(load.loaded, 3u);
  EXPECT_FALSE(load.removeError);
  EXPECT_FALSE(std::filesystem::exists(File()));
  ASSERT_EQ(track.highlightStreams.size(), 1u);
  ASSERT_EQ(track.highlightStreams[0].items.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(track.highlightStreams[0].items[i].record, records[i]);
    // Loading only adds the records, each unbound until BindHighlights runs.
    EXPECT_FALSE(track.highlightStreams[0].items[i].bound);
  }
}

TEST_F(LoadHighlightsTest, WithoutAFileTheTrackStaysAsItIs) {
  Track track;
  // The track holds one empty highlight stream, and a missing file must leave it equal to its
  // copy.
  track.highlightStreams.resize(1);
  const Track before = track;
  EXPECT_FALSE(LoadHighlights(track, Video()).found);
  EXPECT_EQ(track, before);
}

TEST_F(LoadHighlightsTest, ADamagedFileGivesItsWholeRecords) {
  ASSERT_FALSE(AppendHighlight(File(), Highlight(1, 1, 0, 100, 2, 2)));
  ASSERT_FALSE(AppendHighlight(File(), Highlight(1, 1, 101, 200, 9, 4)));
  // Cut the second record short, inside its button entries.
  std::filesystem::resize_file(File(), std::filesystem::file_size(File()) - 100);

  Track track;
  const HighlightLoad load = LoadHighlights(track, Video());
  EXPECT_TRUE(load.found);
  EXPECT_FALSE(load.complete);
  EXPECT_EQ(load.loaded, 1u);
  EXPECT_EQ(load.declared, 2u);
  ASSERT_EQ(track.highlightStreams.at(0).items.size(), 1u);
  EXPECT_EQ(track.highlightStreams[0].items[0].record.endPtm, 100u);
}

TEST_F(LoadHighlightsTest, AFileTooShortForItsCountLoadsNothing) {
  // Even a file that yields nothing leaves the track with an empty highlight stream 0, as at(0)
  // shows.
  std::ofstream(File(), std::ios::binary).write("\xff\xff", 2);
  Track track;
  const HighlightLoad load = LoadHighlights(track, Video());
  EXPECT_TRUE(load.found);
  EXPECT_EQ(load.loaded, 0u);
  EXPECT_TRUE(track.highlightStreams.at(0).items.empty());
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// Which title set a run demultiplexes in Main mode: all of them, the one
// that plays longest, or none.

#include "engine/vts_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "media/frame_rate.h"

namespace tarvella {
namespace {

using Pgcs = std::vector<TTimeCode>;

// Hours are always 0, and each field is narrowed to a byte, so callers stay within small values.
TTimeCode Time(int minutes, int seconds, int frames = 0) {
  return {0, static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds),
          static_cast<std::uint8_t>(frames)};
}

// Only the playback time of each title PGC is filled in; that is the only field the row choice
// here is tested on.
IfoEntry TitleSet(const Pgcs& titles) {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  for (const TTimeCode& time : titles) {
    PgcSearchEntry title;
    title.pgc.playbackTime = time;
    entry.vts.titlePgcs.entries.push_back(title);
  }
  return entry;
}

// The VMG followed by one title set per list of title PGC times.
IfoSet Disc(std::initializer_list<Pgcs> titleSets) {
  // The VMG is the first entry, so the first title set is row 2, the second row 3, and so on.
  IfoSet set;
  IfoEntry vmg;
  vmg.kind = IfoKind::Vmg;
  set.entries.push_back(vmg);
  for (const Pgcs& titles : titleSets) {
    set.entries.push_back(TitleSet(titles));
  }
  return set;
}

// Ties go to the earlier title set, and when no title set exists or every total is 0 the answer is
// still row 2.
TEST(LongestTitleSetRowTest, PicksTheTitleSetThatPlaysLongest) {
  const struct {
    const char* what;
    IfoSet ifo;
    double rate;
    int row;
  } cases[] = {
      {"the longest", Disc({{Time(1, 0)}, {Time(2, 0)}, {Time(0, 30)}}), kPalFrameRate, 3},
      {"every title PGC counts", Disc({{Time(1, 30)}, {Time(1, 0), Time(1, 0)}}), kPalFrameRate, 3},
      {"the first of equal totals", Disc({{Time(0, 10)}, {Time(1, 0)}, {Time(1, 0)}}),
       kPalFrameRate, 3},
      {"equal totals from the first", Disc({{Time(1, 0)}, {Time(0, 30), Time(0, 30)}}),
       kPalFrameRate, 2},
      {"every total 0", Disc({{Time(0, 0)}, {}}), kPalFrameRate, 2},
      {"the VMG alone", Disc({}), kPalFrameRate, 2},
      {"no entry at all", IfoSet{}, kPalFrameRate, 2},
      // 100 s against 99 s and 29 frames: the frames outweigh the second
      // only at 25 frames a second.
      {"frames at 25", Disc({{Time(1, 40)}, {Time(1, 39, 29)}}), kPalFrameRate, 3},
      {"frames at 29.97", Disc({{Time(1, 40)}, {Time(1, 39, 29)}}), kNtscFrameRate, 2},
  };
  // The frame rate is passed in because trailing frames are weighed as time and change the totals.
  for (const auto& c : cases) {
    EXPECT_EQ(LongestTitleSetRow(c.ifo, c.rate), c.row) << c.what;
  }
}

// With no VMG in front, the only title set is row 1.
TEST(LongestTitleSetRowTest, ATitleSetOpenedOnItsOwnIsItsFirstRow) {
  IfoSet set;
  set.entries.push_back(TitleSet({Time(5, 0)}));
  EXPECT_EQ(LongestTitleSetRow(set, kPalFrameRate), 1);
}

// Mode 2 flags every row, mode 3 only row 3, the longest title set, and modes 0, 1 and 4 flag
// none. Selection stays on for every row in every mode.
TEST(VtsListTest, MainModeFlagsFollowTheTitlesMode) {
  const IfoSet disc = Disc({{Time(1, 0)}, {Time(2, 0)}});
  const struct {
    int titleMode;
    bool everyRow;
    std::vector<int> mainRows;  // when not every row
  } cases[] = {
      {0, false, {}}, {1, false, {}}, {2, true, {}}, {3, false, {3}}, {4, false, {}},
  };
  for (const auto& c : cases) {
    VtsList list;
    list.Refresh(2, disc, kPalFrameRate);  // every flag set before
    list.Refresh(c.titleMode, disc, kPalFrameRate);
    // Rows are checked from 1 to kRows, so flags left by the first Refresh would show on any row.
    for (int row = 1; row <= VtsList::kRows; ++row) {
      const bool listed = std::find(c.mainRows.begin(), c.mainRows.end(), row) != c.mainRows.end();
      EXPECT_EQ(list.MainMode(row), c.everyRow || listed)
          << "TitleMode " << c.titleMode << ", row " << row;
      EXPECT_TRUE(list.Selected(row)) << "TitleMode " << c.titleMode << ", row " << row;
    }
  }
}

// Row 0, negative rows and rows past kRows answer false for both flags.
TEST(VtsListTest, RowsOutsideTheListAreNeitherSelectedNorMain) {
  VtsList list;
  list.Refresh(2, Disc({{Time(1, 0)}}), kPalFrameRate);
  for (const int row : {0, -1, VtsList::kRows + 1}) {
    EXPECT_FALSE(list.Selected(row)) << row;
    EXPECT_FALSE(list.MainMode(row)) << row;
  }
  // SelectedEntries(n) returns n flags; entries past kRows come back unselected.
  EXPECT_EQ(list.SelectedEntries(3), std::vector<bool>(3, true));
  // The list has rows for 100 entries only.
  const std::vector<bool> beyond = list.SelectedEntries(VtsList::kRows + 2);
  EXPECT_TRUE(beyond[VtsList::kRows - 1]);
  EXPECT_FALSE(beyond[VtsList::kRows]);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/vts_list.h"

#include <cstdint>

#include "media/timecode.h"

namespace tarvella {

namespace {

// Title modes that the Main flags are computed from.
constexpr int kMainTitleMode = 2;
constexpr int kAutoMainTitleMode = 3;

std::uint64_t TitlePlaybackFrames(const IfoEntry& entry, double frameRate) {
  std::uint64_t total = 0;
  for (const PgcSearchEntry& title : entry.vts.titlePgcs.entries) {
    total += TimeCodeToFrames(title.pgc.playbackTime, frameRate);
  }
  return total;
}

}  // namespace

void VtsList::Refresh(int titleMode, const IfoSet& ifo, double frameRate) {
  for (Row& row : rows_) {
    // Every row is cleared unless the mode is 2, so mode 3 leaves at most one row flagged.
    row.mainMode = titleMode == kMainTitleMode;
  }
  if (titleMode == kAutoMainTitleMode) {
    const int longest = LongestTitleSetRow(ifo, frameRate);
    if (InRange(longest)) {
      // Row r is stored at index r - 1.
      rows_[static_cast<std::size_t>(longest - 1)].mainMode = true;
    }
  }
}

bool VtsList::Selected(int row) const {
  return InRange(row) && rows_[static_cast<std::size_t>(row - 1)].selected;
}

bool VtsList::MainMode(int row) const {
  return InRange(row) && rows_[static_cast<std::size_t>(row - 1)].mainMode;
}

std::vector<bool> VtsList::SelectedEntries(std::size_t entries) const {
  // Entries beyond kRows read as not selected.
  std::vector<bool> selected(entries);
  for (std::size_t entry = 0; entry < entries; ++entry) {
    selected[entry] = Selected(static_cast<int>(entry) + 1);
  }
  return selected;
}

int LongestTitleSetRow(const IfoSet& ifo, double frameRate) {
  // A title set opened on its own is entry 0; the flag belongs on its row,
  // not on the row of a title set the set does not hold.
  if (ifo.Count() == 1 && ifo.entries[0].kind == IfoKind::Vts) {
    // A title set opened on its own is the only entry, so it takes row 1.
    return 1;
  }
  std::size_t longest = 1;
  std::uint64_t longestFrames = 0;
  // Entry 0 (the VMG) is skipped; only a strictly longer total wins, so the first of equal totals
  // stays.
  for (std::size_t titleSet = 1; titleSet < ifo.Count(); ++titleSet) {
    const std::uint64_t frames = TitlePlaybackFrames(ifo.entries[titleSet], frameRate);
    if (frames > longestFrames) {
      longest = titleSet;
      longestFrames = frames;
    }
  }
  // Entry index to row: entries VMG, set 1 with 5000 frames and set 2 with 9000 give entry 2, row
  // 3; with no title sets or all totals 0 it stays row 2.
  return static_cast<int>(longest) + 1;
}

}  // namespace tarvella

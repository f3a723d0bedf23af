// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "ifo/ifo_entry.h"

namespace tarvella {

// Two flags per IFO entry that a run consults: whether the entry takes part,
// and whether its titles are demultiplexed in Main mode. Row 1 is entry 0
// (the VMG, or a title set opened on its own), row r entry r - 1. Rows are
// never stored; nothing in the windows changes the selected flags.
class VtsList {
 public:
  static constexpr int kRows = 100;

  // Recomputes the Main mode flags of every row from the titles' mode:
  // 2 (Main) flags every row, 3 (Auto Main detection) the row of the
  // longest title set, any other mode none. The selected flags stay.
  void Refresh(int titleMode, const IfoSet& ifo, double frameRate);

  // Rows outside 1..kRows are neither selected nor in Main mode.
  bool Selected(int row) const;
  bool MainMode(int row) const;

  // The selected flags of the first `entries` IFO entries, as the processing
  // driver takes them.
  std::vector<bool> SelectedEntries(std::size_t entries) const;

 private:
  struct Row {
    bool selected = true;
    bool mainMode = false;
  };
  static bool InRange(int row) { return row >= 1 && row <= kRows; }

  std::array<Row, kRows> rows_;
};

// The row whose title set plays longest: the total of its title program
// chains' playback times in frames at `frameRate`. The first of equal
// totals wins; title set 1 (row 2) when every total is 0 or the set has no
// title set after the VMG. A title set opened on its own is its row 1.
int LongestTitleSetRow(const IfoSet& ifo, double frameRate);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/pgc_lists.h"

#include <algorithm>

namespace tarvella {

namespace {

// Turns a menu unit's two-byte language code into text. A code whose two bytes are both zero
// becomes "xx", so every menu entry's language has two characters.
std::string LanguageText(const std::array<std::uint8_t, 2>& code) {
  if (code[0] == 0 && code[1] == 0) {
    return "xx";
  }
  return std::string{static_cast<char>(code[0]), static_cast<char>(code[1])};
}

// True when any cell in the chain's position table has this VobID, whatever its CellID. FindPgcOf
// uses this only in its title fallback.
bool ListsVobId(const PgcInfo& pgc, std::uint32_t vobId) {
  return std::any_of(pgc.cellPosition.begin(), pgc.cellPosition.end(),
                     [vobId](const CellPosition& cell) { return cell.vobId == vobId; });
}

// Block mode 1 opens an angle block; the cells after it count up while the
// block goes on (modes 2 and 3).
int NextAnglePosition(const CellPlayback& cell, int previous) {
  // A block of three cells with modes 1, 2 and 3 gets positions 1, 2 and 3.
  switch (cell.BlockMode()) {
    case 1:
      return 1;
    case 2:
    case 3:
      return previous + 1;
    // Any other mode puts the cell outside a block and resets the count to 0.
    default:
      return 0;
  }
}

}  // namespace

// Numbering restarts at 1 in each language unit, so two units both yield chains 1, 2 and so on.
TPGCList MenuPgcList(const IfoEntry& entry) {
  TPGCList list;
  for (const MenuLanguageUnit& unit : entry.Menus().units) {
    int number = 0;
    for (const PgcSearchEntry& menu : unit.pgcs) {
      list.push_back({++number, VobDomain::Menus, LanguageText(unit.languageCode), &menu.pgc});
    }
  }
  return list;
}

TPGCList TitlePgcList(const IfoEntry& entry) {
  TPGCList list;
  // The VMG has no title table, so its list stays empty.
  if (entry.IsVmg()) {
    return list;
  }
  // Title chains are numbered from 1 across the whole title table and carry an empty language.
  int number = 0;
  for (const PgcSearchEntry& title : entry.vts.titlePgcs.entries) {
    list.push_back({++number, VobDomain::Titles, "", &title.pgc});
  }
  return list;
}

// This is a linear search, and the first cell matching both IDs wins. Callers can test the result
// against cellPosition.size() to tell whether the cell was found.
std::size_t CellIndexOf(const PgcInfo& pgc, std::uint32_t vobId, std::uint32_t cellId) {
  for (std::size_t i = 0; i < pgc.cellPosition.size(); ++i) {
    if (pgc.cellPosition[i].vobId == vobId && pgc.cellPosition[i].cellId == cellId) {
      return i;
    }
  }
  return pgc.cellPosition.size();
}

const TPGCEntry* FindPgcOf(const TPGCList& pgcs, std::uint32_t vobId, std::uint32_t cellId,
                           VobDomain domain) {
  // Exact (vobId, cellId) matches are tried first in list order, so the earliest chain listing the
  // cell is chosen.
  for (const TPGCEntry& entry : pgcs) {
    if (CellIndexOf(*entry.pgc, vobId, cellId) < entry.pgc->cellPosition.size()) {
      return &entry;
    }
  }
  // Menus get no fallback, so an unlisted menu cell has no chain.
  if (domain != VobDomain::Titles) {
    return nullptr;
  }
  // Titles fall back to the last chain listing the VobID, not the first. For example, if chains 1
  // and 3 both list VobID 5 but neither lists cell 7, chain 3 is chosen.
  const TPGCEntry* last = nullptr;
  for (const TPGCEntry& entry : pgcs) {
    if (ListsVobId(*entry.pgc, vobId)) {
      last = &entry;
    }
  }
  return last;
}

TTimeCode CellPlaybackTimeOf(const TPGCList& pgcs, VobDomain domain, std::uint32_t vobId,
                             std::uint32_t cellId) {
  const TPGCEntry* pgc = FindPgcOf(pgcs, vobId, cellId, domain);
  if (pgc == nullptr) {
    return {};
  }
  // The index comes from the position table but the time comes from the playback table. An index
  // past the end of the playback table yields a zero time code rather than reading out of range.
  const std::size_t index = CellIndexOf(*pgc->pgc, vobId, cellId);
  return index < pgc->pgc->cellPlayback.size() ? pgc->pgc->cellPlayback[index].playbackTime
                                               : TTimeCode{};
}

TVobInfoArray TVobInfoArray::Build(const TPGCList& pgcs) {
  TVobInfoArray table;
  for (const TPGCEntry& entry : pgcs) {
    const PgcInfo& pgc = *entry.pgc;
    int anglePosition = 0;
    // Both tables hold the chain's own cell count; a short one is padded.
    const std::size_t cells = std::min(pgc.cellPosition.size(), pgc.cellPlayback.size());
    for (std::size_t i = 0; i < cells; ++i) {
      const CellPosition& position = pgc.cellPosition[i];
      const CellPlayback& playback = pgc.cellPlayback[i];
      // The angle count advances for every visited cell, including cells already recorded, so it
      // follows the chain's own order.
      anglePosition = NextAnglePosition(playback, anglePosition);
      // VobIDs are kept in order of first appearance across all chains, found by linear search.
      auto found = std::find_if(table.vobIds_.begin(), table.vobIds_.end(),
                                [&](const TVobInfo& info) { return info.vobId == position.vobId; });
      if (found == table.vobIds_.end()) {
        // The seamless flag starts false here and is decided only after every chain has been read.
        table.vobIds_.push_back({position.vobId, {}, false});
        found = std::prev(table.vobIds_.end());
      }
      // A cell already recorded keeps the seamless flag and angle position from the first chain
      // that played it. Later chains' values for it are dropped.
      const bool known =
          std::any_of(found->cells.begin(), found->cells.end(),
                      [&](const TVobCell& cell) { return cell.cellId == position.cellId; });
      if (!known) {
        found->cells.push_back({position.cellId, playback.Seamless(), anglePosition});
      }
    }
  }
  // Take a VobID with cell 1 not seamless and cell 2 seamless: it counts as seamless. A lone
  // seamless cell does not.
  for (TVobInfo& info : table.vobIds_) {
    info.seamless =
        info.cells.size() >= 2 && std::any_of(info.cells.begin(), info.cells.end(),
                                              [](const TVobCell& cell) { return cell.seamless; });
  }
  return table;
}

// Linear search returning the first entry with this VobID.
const TVobInfo* TVobInfoArray::Find(std::uint32_t vobId) const {
  for (const TVobInfo& info : vobIds_) {
    if (info.vobId == vobId) {
      return &info;
    }
  }
  return nullptr;
}

std::size_t TVobInfoArray::CellCountOf(std::uint32_t vobId) const {
  const TVobInfo* info = Find(vobId);
  // An unknown VobID counts as having no cells.
  return info == nullptr ? 0 : info->cells.size();
}

bool TVobInfoArray::SeamlessOf(std::uint32_t vobId) const {
  const TVobInfo* info = Find(vobId);
  // An unknown VobID counts as not seamless.
  return info != nullptr && info->seamless;
}

// Palettes are compared by value. A repeat returns its existing index and counts one more use; a
// new palette is appended with one use. For example, A, B, A gives indices 0, 1, 0 with uses 2 and
// 1. Entries are only appended, so indices already handed out stay valid.
int PgcPaletteList::Use(const Palette& palette) {
  for (std::size_t i = 0; i < palettes_.size(); ++i) {
    if (palettes_[i].palette == palette) {
      ++palettes_[i].uses;
      return static_cast<int>(i);
    }
  }
  palettes_.push_back({palette, 1});
  return static_cast<int>(palettes_.size() - 1);
}

}  // namespace tarvella

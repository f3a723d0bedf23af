#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "ifo/ifo_tables.h"
#include "ifo/vmgi_mat.h"
#include "ifo/vtsi_mat.h"

namespace tarvella {

enum class IfoKind : int { Unrecognised = 0, Vmg = 1, Vts = 2 };

// One IFO file of the loaded disc: the VMG or one title set.
struct IfoEntry {
  std::filesystem::path fileName;  // the file actually read (.IFO, or .BUP after a fallback)
  IfoKind kind = IfoKind::Unrecognised;
  int ordinal = 0;         // entry index + 1
  int titleSetNumber = 0;  // k for title set k; 0 for the VMG and a title set opened directly

  // Only the header and tables of the entry's kind are filled.
  VmgiMat vmgiMat;
  VmgTables vmg;
  VtsiMat vtsiMat;
  VtsTables vts;

  bool IsVmg() const { return kind == IfoKind::Vmg; }

  // The menus of the entry's own domain: VMGM for the VMG, VTSM for a title set.
  const MenuTable& Menus() const { return IsVmg() ? vmg.menus : vts.menus; }

  // Program chains over all menu language units.
  std::size_t MenuPgcCount() const {
    std::size_t count = 0;
    for (const MenuLanguageUnit& unit : Menus().units) {
      count += unit.pgcs.size();
    }
    return count;
  }
};

// The navigation model of the loaded disc. Loading VIDEO_TS.IFO gives the
// VMG as entry 0 and title set k as entry k; loading a title set's IFO
// directly gives that title set alone.
struct IfoSet {
  static constexpr std::size_t kMaxEntries = 102;
  // The VTS list of the options handles the VMG and 99 title sets.
  static constexpr int kMaxTitleSets = 99;

  std::vector<IfoEntry> entries;

  std::size_t Count() const { return entries.size(); }
  bool Empty() const { return entries.empty(); }
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "ifo/ifo_tables.h"
#include "ifo/stream_attribute_view.h"
#include "ifo/vmgi_mat.h"
#include "ifo/vob_domain.h"
#include "ifo/vtsi_mat.h"

namespace tarvella {

enum class IfoKind : int { Unrecognised = 0, Vmg = 1, Vts = 2 };

// How much of an entry's navigation data could be read.
enum class IfoEntryState {
  Intact,      // the .IFO was read
  FromBackup,  // the .IFO is damaged; its .BUP stood in
  // The .IFO and the .BUP exist but neither holds a title-set header: the
  // entry has no tables and its attributes are unknown. Its VOB files can
  // still be demultiplexed from their navigation packs.
  Damaged,
  // Neither the .IFO nor the .BUP exists: the title set is not loaded and
  // takes no part in a run.
  Missing,
};

// One IFO file of the loaded disc: the VMG or one title set.
struct IfoEntry {
  std::filesystem::path fileName;  // the file actually read (.IFO, or .BUP after a fallback)
  IfoKind kind = IfoKind::Unrecognised;
  int ordinal = 0;         // entry index + 1
  int titleSetNumber = 0;  // k for title set k; 0 for the VMG and a title set opened directly
  IfoEntryState state = IfoEntryState::Intact;

  // Only the header and tables of the entry's kind are filled.
  VmgiMat vmgiMat;
  VmgTables vmg;
  VtsiMat vtsiMat;
  VtsTables vts;
  // What the tables hold that could not be read or cannot be so on a DVD,
  // one text each without the file's name ("table VTS_C_ADT is truncated.").
  std::vector<std::string> tableDamage;

  bool IsVmg() const { return kind == IfoKind::Vmg; }
  bool Loaded() const { return state != IfoEntryState::Missing; }
  // The header was read, so the attributes it holds are known.
  bool HeaderKnown() const {
    return state == IfoEntryState::Intact || state == IfoEntryState::FromBackup;
  }

  // The stream attributes of a domain of the entry; the VMG has menus only,
  // so it answers with those for either domain. The entry must outlive the
  // view.
  StreamAttributeView StreamAttributes(VobDomain domain) const {
    if (IsVmg()) {
      return vmgiMat.MenuAttributes();
    }
    return domain == VobDomain::Menus ? vtsiMat.MenuAttributes() : vtsiMat.TitleAttributes();
  }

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

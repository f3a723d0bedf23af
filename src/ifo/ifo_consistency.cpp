// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_consistency.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

namespace tarvella {

namespace {

using Findings = std::vector<std::string>;

// The most cell names one finding line spells out. The rest are only counted.
constexpr std::size_t kCellsNamed = 8;

// Matches a reader report such as "table VTS_C_ADT is truncated." for "VTS_C_ADT". The trailing
// space in the prefix stops one name from matching a longer name that starts with it.
bool AlreadyReported(const IfoEntry& entry, std::string_view table) {
  const std::string prefix = fmt::format("table {} ", table);
  return std::any_of(entry.tableDamage.begin(), entry.tableDamage.end(),
                     [&prefix](const std::string& text) { return text.starts_with(prefix); });
}

// Each domain is checked for both audio and subpicture. Each test compares the stream count the
// header announces with the number of attribute records it has room for.
void CheckStreamCounts(const StreamAttributeView& view, std::string_view domain, Findings& out) {
  if (view.AudioStreamCount() > view.AudioRecords()) {
    out.push_back(fmt::format("the {} announce {} audio streams; there is room for {}.", domain,
                              view.AudioStreamCount(), view.AudioRecords()));
  }
  if (view.SubpictureStreamCount() > view.SubpictureRecords()) {
    out.push_back(fmt::format("the {} announce {} subpicture streams; there is room for {}.",
                              domain, view.SubpictureStreamCount(), view.SubpictureRecords()));
  }
}

// "a, b, c and 4 more": a hostile table may name millions of cells; the
// line names a few, and only those are kept.
class NamedList {
 public:
  // Stores at most kCellsNamed names but counts every call, so Text can say how many were left
  // out.
  void Add(std::string name) {
    if (names_.size() < kCellsNamed) {
      names_.push_back(std::move(name));
    }
    ++count_;
  }
  bool Empty() const { return count_ == 0; }
  // Names are joined with ", ". For example, ten added names give the first eight followed by "
  // and 2 more".
  std::string Text() const {
    std::string text;
    for (const std::string& name : names_) {
      text += (text.empty() ? "" : ", ") + name;
    }
    return count_ > names_.size() ? text + fmt::format(" and {} more", count_ - names_.size())
                                  : text;
  }

 private:
  std::vector<std::string> names_;
  std::size_t count_ = 0;
};

std::string ReversedText(std::uint32_t first, std::uint32_t last) {
  return fmt::format(" (sectors {}-{})", first, last);
}

// A cell whose first and last sector are equal is accepted. Only a start strictly after the end is
// reported.
void CheckCellAddresses(const CellAddressTable& table, std::string_view name, Findings& out) {
  NamedList reversed;
  for (const CellAddress& cell : table.entries) {
    if (cell.firstSector > cell.lastSector) {
      reversed.Add(fmt::format("VobID {} CellID {}", cell.vobId, cell.cellId) +
                   ReversedText(cell.firstSector, cell.lastSector));
    }
  }
  if (!reversed.Empty()) {
    out.push_back(fmt::format("table {}: cells end before they start: {}.", name, reversed.Text()));
  }
}

// The program chains of one domain and the cell address table they play from.
struct DomainChains {
  std::string_view pgcTable;
  // These point into the entry's tables, so a DomainChains must not outlive the entry.
  std::vector<const PgcInfo*> pgcs;
  std::string_view cellTable;
  // Must not be null: CheckCellPositions dereferences it without a test.
  const CellAddressTable* cells = nullptr;
};

// PGC and cell numbers are counted from 1. For menus they run across all language units, in the
// flattened order MenuChains gives.
void CheckCellPlayback(const DomainChains& domain, Findings& out) {
  NamedList reversed;
  for (std::size_t p = 0; p < domain.pgcs.size(); ++p) {
    const std::vector<CellPlayback>& playback = domain.pgcs[p]->cellPlayback;
    for (std::size_t c = 0; c < playback.size(); ++c) {
      if (playback[c].firstVobuStartSector > playback[c].lastVobuEndSector) {
        reversed.Add(fmt::format("PGC {} cell {}", p + 1, c + 1) +
                     ReversedText(playback[c].firstVobuStartSector, playback[c].lastVobuEndSector));
      }
    }
  }
  if (!reversed.Empty()) {
    out.push_back(fmt::format("table {}: cells end before they start: {}.", domain.pgcTable,
                              reversed.Text()));
  }
}

// Cells the chains play that the cell address table lacks. An empty table
// (absent, or dropped as damaged) is no reference to compare with.
void CheckCellPositions(const DomainChains& domain, Findings& out) {
  if (domain.cells->entries.empty()) {
    return;
  }
  // A cell is identified by its (vobId, cellId) pair.
  std::set<std::pair<int, int>> addressed;
  for (const CellAddress& cell : domain.cells->entries) {
    addressed.insert({cell.vobId, cell.cellId});
  }
  // A std::set reports each missing pair once, sorted by vobId and then cellId, however many
  // chains play it.
  std::set<std::pair<int, int>> lacking;
  for (const PgcInfo* pgc : domain.pgcs) {
    for (const CellPosition& position : pgc->cellPosition) {
      if (!addressed.contains({position.vobId, position.cellId})) {
        lacking.insert({position.vobId, position.cellId});
      }
    }
  }
  if (lacking.empty()) {
    return;
  }
  NamedList cells;
  for (const auto& [vobId, cellId] : lacking) {
    cells.Add(fmt::format("VobID {} CellID {}", vobId, cellId));
  }
  out.push_back(fmt::format("table {}: its program chains play cells that {} lacks: {}.",
                            domain.pgcTable, domain.cellTable, cells.Text()));
}

// Flattens the language units in table order. The pointers stay valid only as long as `menus`
// does.
std::vector<const PgcInfo*> MenuChains(const MenuTable& menus) {
  std::vector<const PgcInfo*> pgcs;
  for (const MenuLanguageUnit& unit : menus.units) {
    for (const PgcSearchEntry& entry : unit.pgcs) {
      pgcs.push_back(&entry.pgc);
    }
  }
  return pgcs;
}

std::vector<const PgcInfo*> TitleChains(const PgcTable& titles) {
  std::vector<const PgcInfo*> pgcs;
  for (const PgcSearchEntry& entry : titles.entries) {
    pgcs.push_back(&entry.pgc);
  }
  return pgcs;
}

// The cell addresses are checked only while their table is unreported. The position check compares
// both tables, so it runs only when neither table has already been reported.
void CheckDomain(const IfoEntry& entry, const DomainChains& domain, Findings& out) {
  if (!AlreadyReported(entry, domain.cellTable)) {
    CheckCellAddresses(*domain.cells, domain.cellTable, out);
  }
  if (!AlreadyReported(entry, domain.pgcTable)) {
    CheckCellPlayback(domain, out);
    if (!AlreadyReported(entry, domain.cellTable)) {
      CheckCellPositions(domain, out);
    }
  }
}

// Every title set has a title to play: a title table without a chain, or a
// cell address table without a cell, has lost its content.
void CheckTitlesPresent(const IfoEntry& entry, Findings& out) {
  // A nonzero sector means the header points at the table. Finding no entries there means its
  // content is lost.
  if (entry.vtsiMat.vtsPgcitSector != 0 && entry.vts.titlePgcs.entries.empty() &&
      !AlreadyReported(entry, "VTS_PGCIT")) {
    out.push_back("table VTS_PGCIT holds no program chain.");
  }
  if (entry.vtsiMat.vtsCAdtSector != 0 && entry.vts.titleCellAddresses.entries.empty() &&
      !AlreadyReported(entry, "VTS_C_ADT")) {
    out.push_back("table VTS_C_ADT holds no cell.");
  }
}

}  // namespace

// The VMG has only a menu domain. An unrecognised entry yields no findings.
std::vector<std::string> EntryInconsistencies(const IfoEntry& entry) {
  Findings out;
  if (entry.IsVmg()) {
    CheckStreamCounts(entry.vmgiMat.MenuAttributes(), "VMG menus", out);
    CheckDomain(
        entry,
        {"VMGM_PGCI_UT", MenuChains(entry.vmg.menus), "VMGM_C_ADT", &entry.vmg.menuCellAddresses},
        out);
    return out;
  }
  if (entry.kind != IfoKind::Vts) {
    return out;
  }
  CheckStreamCounts(entry.vtsiMat.MenuAttributes(), "title-set menus", out);
  CheckStreamCounts(entry.vtsiMat.TitleAttributes(), "titles", out);
  CheckTitlesPresent(entry, out);
  CheckDomain(
      entry,
      {"VTSM_PGCI_UT", MenuChains(entry.vts.menus), "VTSM_C_ADT", &entry.vts.menuCellAddresses},
      out);
  CheckDomain(
      entry,
      {"VTS_PGCIT", TitleChains(entry.vts.titlePgcs), "VTS_C_ADT", &entry.vts.titleCellAddresses},
      out);
  return out;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_set_coverage.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "platform/source_files.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

const std::vector<CellAddress>& CellAddressesOf(const IfoEntry& entry, VobDomain domain) {
  if (entry.IsVmg()) {
    return entry.vmg.menuCellAddresses.entries;
  }
  return domain == VobDomain::Menus ? entry.vts.menuCellAddresses.entries
                                    : entry.vts.titleCellAddresses.entries;
}

std::uint64_t DescribedSectors(const std::vector<CellAddress>& cells) {
  std::uint64_t end = 0;
  for (const CellAddress& cell : cells) {
    end = std::max<std::uint64_t>(end, std::uint64_t{cell.lastSector} + 1);
  }
  return end;
}

std::uint64_t WholeSectors(const std::filesystem::path& file) {
  return SourceFileSize(file).value_or(0) / kPackSize;
}

bool Described(const std::vector<CellAddress>& cells, const TCellDistances& met) {
  return std::any_of(cells.begin(), cells.end(), [&met](const CellAddress& cell) {
    return met.vobId == cell.vobId && met.cellId == cell.cellId;
  });
}

bool Met(const VobMap& scanned, const CellAddress& cell) {
  return std::any_of(scanned.Cells().begin(), scanned.Cells().end(),
                     [&cell](const TCellDistances& met) {
                       return met.vobId == cell.vobId && met.cellId == cell.cellId;
                     });
}

std::string SegmentsText(const std::vector<CellAddress>& cells) {
  std::string text;
  std::set<std::pair<int, int>> named;
  for (const CellAddress& cell : cells) {
    if (named.insert({cell.vobId, cell.cellId}).second) {
      text +=
          fmt::format("{}VobID {} CellID {}", text.empty() ? "" : ", ", cell.vobId, cell.cellId);
    }
  }
  return text;
}

std::vector<DamagedSegment> SegmentsOf(const std::vector<CellAddress>& cells, int entryIndex,
                                       VobDomain domain) {
  std::set<DamagedSegment> segments;
  for (const CellAddress& cell : cells) {
    segments.insert({entryIndex, domain, cell.vobId, cell.cellId});
  }
  return {segments.begin(), segments.end()};
}

void AddCellsNotDescribed(VobSetShortfall& shortfall, const std::vector<CellAddress>& cells,
                          const VobMap* scanned) {
  if (scanned == nullptr) {
    return;
  }
  for (const TCellDistances& met : scanned->Cells()) {
    if (!Described(cells, met)) {
      shortfall.cellsNotDescribed.push_back(
          {static_cast<std::uint16_t>(met.vobId), static_cast<std::uint8_t>(met.cellId), 0,
           static_cast<std::uint32_t>(met.startSector), static_cast<std::uint32_t>(met.endSector)});
    }
  }
}

}  // namespace

VobSetShortfall FindVobSetShortfall(const IfoEntry& entry, VobDomain domain,
                                    const VobMap* scanned) {
  VobSetShortfall shortfall;
  if (!entry.Loaded() || (domain == VobDomain::Titles && entry.kind != IfoKind::Vts)) {
    return shortfall;
  }
  const std::vector<CellAddress>& cells = CellAddressesOf(entry, domain);
  shortfall.sectorsDescribed = DescribedSectors(cells);
  const std::vector<std::filesystem::path> files = DomainVobFiles(entry.fileName, domain);
  if (shortfall.sectorsDescribed == 0) {
    // Nothing described, nothing can be missing; but the files present may
    // hold cells that an emptied table should have named. A title set
    // without a header has no tables to compare with.
    if (entry.HeaderKnown() && !files.empty()) {
      shortfall.lastFile = files.back();
      AddCellsNotDescribed(shortfall, cells, scanned);
    }
    return shortfall;
  }
  for (const std::filesystem::path& file : files) {
    shortfall.sectorsPresent += WholeSectors(file);
  }
  if (files.empty()) {
    const std::filesystem::path menu = MenuVobName(entry.fileName);
    shortfall.missingFile = domain == VobDomain::Menus ? menu : VobNameAfter(menu);
  } else {
    shortfall.lastFile = files.back();
    if (domain == VobDomain::Titles && shortfall.sectorsPresent < shortfall.sectorsDescribed) {
      // A following file that is there but cannot be read as one is the
      // cause; one that is simply absent may be, or the last file was cut.
      const std::filesystem::path next = VobNameAfter(files.back());
      const std::string problem = VobFileProblem(next);
      if (!problem.empty() && problem != kMissingVobFile) {
        shortfall.missingFile = next;
      }
    }
  }
  if (!shortfall.missingFile.empty()) {
    shortfall.missingReason = VobFileProblem(shortfall.missingFile);
  }
  for (const CellAddress& cell : cells) {
    if (cell.lastSector >= shortfall.sectorsPresent) {
      shortfall.cellsCut.push_back(cell);
    } else if (scanned != nullptr && !Met(*scanned, cell)) {
      shortfall.cellsNotFound.push_back(cell);
    }
  }
  AddCellsNotDescribed(shortfall, cells, scanned);
  return shortfall;
}

std::vector<std::string> ShortfallTexts(const VobSetShortfall& shortfall) {
  std::vector<std::string> texts;
  if (!shortfall.missingFile.empty()) {
    texts.push_back(
        fmt::format("{} {}", shortfall.missingFile.filename().string(), shortfall.missingReason));
  }
  if (shortfall.sectorsPresent < shortfall.sectorsDescribed) {
    texts.push_back(fmt::format("sectors {}-{} that the IFO describes are missing ({})",
                                shortfall.sectorsPresent, shortfall.sectorsDescribed - 1,
                                SegmentsText(shortfall.cellsCut)));
  }
  if (!shortfall.cellsNotFound.empty()) {
    texts.push_back(
        fmt::format("cells not found in the VOB files: {}", SegmentsText(shortfall.cellsNotFound)));
  }
  if (!shortfall.cellsNotDescribed.empty()) {
    texts.push_back(fmt::format("navigation packs name cells the IFO does not describe: {}",
                                SegmentsText(shortfall.cellsNotDescribed)));
  }
  return texts;
}

void RecordShortfall(const VobSetShortfall& shortfall, int entryIndex, VobDomain domain,
                     SourceDamage& damage) {
  if (!shortfall.missingFile.empty()) {
    damage.MissingFile(shortfall.missingFile, shortfall.missingReason,
                       shortfall.lastFile.empty()
                           ? SegmentsOf(shortfall.cellsCut, entryIndex, domain)
                           : std::vector<DamagedSegment>{});
  }
  if (shortfall.sectorsPresent < shortfall.sectorsDescribed && !shortfall.lastFile.empty()) {
    damage.MissingSectors(shortfall.lastFile, shortfall.sectorsPresent,
                          shortfall.sectorsDescribed - 1,
                          SegmentsOf(shortfall.cellsCut, entryIndex, domain));
  }
  if (!shortfall.cellsNotFound.empty()) {
    damage.CellsNotFound(shortfall.lastFile,
                         SegmentsOf(shortfall.cellsNotFound, entryIndex, domain));
  }
  if (!shortfall.cellsNotDescribed.empty()) {
    damage.CellsNotDescribed(shortfall.lastFile,
                             SegmentsOf(shortfall.cellsNotDescribed, entryIndex, domain));
  }
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_map.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "media/frame_rate.h"

namespace tarvella {

namespace {

// Each distinct address of an angle information list is one angle, up to
// the first empty entry.
template <typename AddressList>
std::vector<std::uint32_t> DistinctAddresses(const AddressList& addresses) {
  std::vector<std::uint32_t> met;
  for (const std::uint32_t address : addresses) {
    if (address == 0) {
      break;
    }
    if (std::find(met.begin(), met.end(), address) == met.end()) {
      met.push_back(address);
    }
  }
  return met;
}

}  // namespace

void VobMap::Clear() {
  *this = VobMap{};
}

void VobMap::BeginFile(std::uint64_t sectorCount) {
  fileSectors_.push_back(sectorCount);
}

void VobMap::NoteNavPack(const ScannerNavPack& nav, std::uint64_t sector) {
  const std::size_t file = fileSectors_.empty() ? 0 : fileSectors_.size() - 1;
  if (!havePrevious_ || nav.vobId != previousVobId_ || nav.cellId != previousCellId_) {
    TCellDistances cell;
    cell.vobId = nav.vobId;
    cell.cellId = nav.cellId;
    cell.firstPtm = nav.startPtm;
    cell.startFile = file;
    if (havePrevious_) {
      CloseLastCell(sector);
      cell.startSector = sector;
    }
    // The first cell of a scan starts the set, even behind sectors that are
    // not navigation packs.
    cell.endSector = cell.startSector;
    cell.endFile = file;
    SetLength(cell);
    cells_.push_back(cell);
    CountOccurrence(nav.vobId, nav.cellId);
  }
  const std::uint32_t angle = DetectAngles(nav);
  havePrevious_ = true;
  previousVobId_ = nav.vobId;
  previousCellId_ = nav.cellId;
  if (angle > 0) {
    ++vobuPerAngle_[{nav.vobId, angle}];
  }
}

void VobMap::CloseLastCell(std::uint64_t sector) {
  if (cells_.empty()) {
    return;
  }
  const std::size_t file = fileSectors_.empty() ? 0 : fileSectors_.size() - 1;
  TCellDistances& cell = cells_.back();
  // A cell that ended with the previous file keeps the end it got there.
  if (sector == 0) {
    return;
  }
  cell.endSector = sector - 1;
  cell.endFile = file;
  SetLength(cell);
}

void VobMap::SetLength(TCellDistances& cell) const {
  if (cell.endFile <= cell.startFile) {
    cell.length = cell.endSector >= cell.startSector ? cell.endSector - cell.startSector + 1 : 0;
    return;
  }
  // Across files: the rest of the first file, the files between, and the
  // part of the last one.
  std::uint64_t length = 0;
  for (std::size_t file = cell.startFile; file < cell.endFile && file < fileSectors_.size();
       ++file) {
    length += fileSectors_[file];
  }
  length = length >= cell.startSector ? length - cell.startSector : 0;
  cell.length = length + cell.endSector + 1;
}

void VobMap::CountOccurrence(std::uint32_t vobId, std::uint32_t cellId) {
  for (VobCellCount& count : vobCellCounts_) {
    if (count.vobId == vobId && count.cellId == cellId) {
      ++count.occurrences;
      return;
    }
  }
  VobCellCount count{vobId, cellId, 1, false};
  // A VobID lower than the one before: the VOBs of the set are woven into
  // each other.
  if (!vobCellCounts_.empty() && vobCellCounts_.back().vobId > vobId) {
    vobCellCounts_.back().interleaved = true;
    count.interleaved = true;
  }
  vobCellCounts_.push_back(count);
}

std::uint32_t VobMap::DetectAngles(const ScannerNavPack& nav) {
  const std::uint32_t vobId = nav.vobId;
  const bool known = std::any_of(angleTable_.begin(), angleTable_.end(),
                                 [vobId](const AngleEntry& e) { return e.vobId == vobId; });
  if (!nav.CarriesAngles() || known) {
    return AngleOf(vobId);
  }
  std::uint32_t angle = 0;
  const auto appendBlock = [&](const std::vector<std::uint32_t>& addresses, bool seamless) {
    for (std::uint32_t i = 1; i <= addresses.size(); ++i) {
      angleTable_.push_back({vobId + i - 1, i, seamless});
      angle = i;
    }
  };
  appendBlock(DistinctAddresses(nav.seamlessAngleAddresses), true);
  appendBlock(DistinctAddresses(nav.nonSeamlessAngleAddresses), false);
  return angle;
}

void VobMap::Prepare() {
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> kept;
  std::erase_if(cells_, [&kept](const TCellDistances& cell) {
    return !kept.insert({cell.vobId, cell.cellId, cell.angle}).second;
  });
  for (const AngleEntry& entry : angleTable_) {
    for (TCellDistances& cell : cells_) {
      if (cell.vobId == entry.vobId) {
        cell.angle = entry.angleNumber;
        cell.angleSeamless = entry.seamless;
      }
    }
  }
  for (const VobCellCount& repeated : vobCellCounts_) {
    if (repeated.occurrences < 2) {
      continue;
    }
    for (VobCellCount& count : vobCellCounts_) {
      if (count.vobId == repeated.vobId) {
        count.interleaved = true;
      }
    }
  }
}

std::vector<CellLine> VobMap::CellLines() const {
  std::vector<CellLine> lines;
  for (const TCellDistances& cell : cells_) {
    const std::uint32_t interleaving = CellInterleaving(cell.vobId, cell.cellId);
    lines.push_back(
        {fmt::format("VobID: {:03},  CellID: {:03},  Interleaving: {},  Angle: {:01},  LBA: "
                     "{:06},  Angle Seamless: {}",
                     cell.vobId, cell.cellId, interleaving, cell.angle, cell.startSector,
                     cell.angleSeamless ? "Yes" : "No"),
         cell.angle != 0 || interleaving != 0});
  }
  return lines;
}

void VobMap::ApplyAngleType(int angleType) {
  if (angleType != kAngleTypeSeamless && angleType != kAngleTypeNonSeamless) {
    return;
  }
  for (AngleEntry& entry : angleTable_) {
    entry.seamless = angleType == kAngleTypeSeamless;
  }
}

std::uint32_t VobMap::AngleOf(std::uint32_t vobId) const {
  for (const AngleEntry& entry : angleTable_) {
    if (entry.vobId == vobId) {
      return entry.angleNumber;
    }
  }
  return 0;
}

bool VobMap::AngleSeamlessOf(std::uint32_t vobId) const {
  for (const AngleEntry& entry : angleTable_) {
    if (entry.vobId == vobId) {
      return entry.seamless;
    }
  }
  return false;
}

std::uint32_t VobMap::AnglesInBlockOf(std::uint32_t vobId) const {
  const std::uint32_t angle = AngleOf(vobId);
  if (angle == 0 || angle > vobId) {
    return 0;
  }
  const std::uint32_t first = vobId - angle + 1;
  std::uint32_t count = 0;
  while (std::any_of(angleTable_.begin(), angleTable_.end(), [&](const AngleEntry& entry) {
    return entry.vobId == first + count && entry.angleNumber == count + 1;
  })) {
    ++count;
  }
  return count;
}

std::vector<std::uint32_t> VobMap::CellsOf(std::uint32_t vobId) const {
  std::vector<std::uint32_t> cellIds;
  for (const TCellDistances& cell : cells_) {
    if (cell.vobId == vobId &&
        std::find(cellIds.begin(), cellIds.end(), cell.cellId) == cellIds.end()) {
      cellIds.push_back(cell.cellId);
    }
  }
  return cellIds;
}

std::uint32_t VobMap::InterleaveCountOf(std::uint32_t vobId) const {
  std::uint32_t sum = 0;
  for (const VobCellCount& count : vobCellCounts_) {
    if (count.vobId == vobId && count.interleaved && count.occurrences > 1) {
      sum += count.occurrences;
    }
  }
  return sum;
}

std::uint32_t VobMap::CellInterleaving(std::uint32_t vobId, std::uint32_t cellId) const {
  std::uint32_t sum = 0;
  for (const VobCellCount& count : vobCellCounts_) {
    if (count.vobId == vobId && count.cellId == cellId && count.interleaved &&
        count.occurrences > 1) {
      sum += count.occurrences;
    }
  }
  if (sum == 0 && InterleaveCountOf(vobId) > 0) {
    return 1;
  }
  return sum;
}

const TCellDistances* VobMap::FirstCell(std::uint32_t vobId, std::uint32_t cellId) const {
  for (const TCellDistances& cell : cells_) {
    if (cell.vobId == vobId && cell.cellId == cellId) {
      return &cell;
    }
  }
  return nullptr;
}

double VobMap::CellStartMs(std::uint32_t vobId, std::uint32_t cellId) const {
  const TCellDistances* cell = FirstCell(vobId, cellId);
  return cell == nullptr ? 0.0 : cell->firstPtm / 90.0;
}

TTimeCode VobMap::CellStartTime(std::uint32_t vobId, std::uint32_t cellId) const {
  if (FirstCell(vobId, cellId) == nullptr) {
    return {};
  }
  return MsToTimeCode(DefaultFrameRate(), CellStartMs(vobId, cellId));
}

TTimeCode VobMap::CellDuration(std::uint32_t vobId, std::uint32_t cellId) const {
  const TTimeCode next = CellStartTime(vobId, cellId + 1);
  if (next == TTimeCode{}) {
    return {};
  }
  return SubtractTimeCodes(next, CellStartTime(vobId, cellId));
}

bool VobMap::IsInterleaved(std::uint32_t vobId, std::uint32_t cellId) const {
  for (const VobCellCount& count : vobCellCounts_) {
    if (count.vobId == vobId && count.cellId == cellId) {
      return count.interleaved;
    }
  }
  return false;
}

}  // namespace tarvella

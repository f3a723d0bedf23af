// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/stream_file_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

namespace tarvella {

namespace {

// Both bounds are inclusive.
bool InRange(int value, int first, int last) {
  return value >= first && value <= last;
}

// Two lower-case hex digits; 0x80 with ".ac3" gives "_80.ac3".
std::string HexSuffix(int number, std::string_view extension) {
  return fmt::format("_{:02x}{}", number, extension);
}

// The set counts each CellID once per VobID, even when several program chains use it. operator[]
// adds the VobID on first sight.
void CountCells(const PgcInfo& pgc, std::map<int, std::set<int>>& cellsOfVobId) {
  for (const CellPosition& cell : pgc.cellPosition) {
    cellsOfVobId[cell.vobId].insert(cell.cellId);
  }
}

}  // namespace

// For example, VobID 2 with 3 cells in a mode that keeps cells together gives "v002x003". A single
// cell, or a mode that cuts every cell, gives "v002c001".
std::string VobIdPart(int vobId, int cellId, int cellCount, DemuxMode mode) {
  if (cellCount >= 2 && !CutsEveryCell(mode)) {
    return fmt::format("v{:03}x{:03}", vobId, cellCount);
  }
  return fmt::format("v{:03}c{:03}", vobId, cellId);
}

std::filesystem::path BaseName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                               DemuxMode mode) {
  return layout.Folder() / (layout.Prefix() + VobIdPart(vobId, cellId, cellCount, mode));
}

// subStream is only read for private stream 1. For example, stream 0xC3 gives "_c3.mpa" whatever
// subStream holds.
std::optional<std::string> StreamSuffix(int streamId, int subStream) {
  if (streamId == kMpegVideoStream) {
    return ".m2v";
  }
  if (InRange(streamId, 0xC0, 0xC7)) {
    return HexSuffix(streamId, ".mpa");
  }
  if (streamId != kPrivateStream1) {
    return std::nullopt;
  }
  if (InRange(subStream, 0x80, 0x87)) {
    return HexSuffix(subStream, ".ac3");
  }
  if (InRange(subStream, 0x88, 0x8F)) {
    return HexSuffix(subStream, ".dts");
  }
  if (InRange(subStream, 0xA0, 0xAF)) {
    return HexSuffix(subStream, ".pcm");
  }
  if (InRange(subStream, 0x20, 0x3F)) {
    return HexSuffix(subStream, ".sup");
  }
  return std::nullopt;
}

std::string WavSuffix(int subStream) {
  return HexSuffix(subStream, ".wav");
}

std::filesystem::path StreamFilePath(const std::filesystem::path& projectFolder,
                                     const std::filesystem::path& baseName,
                                     std::string_view suffix) {
  // operator+= appends to the last name without a separator, so "…/t01_v002c001" becomes
  // "…/t01_v002c001_80.ac3".
  std::filesystem::path file = projectFolder / baseName;
  file += suffix;
  return file;
}

std::filesystem::path StillDurationsFile(const std::filesystem::path& videoFile) {
  std::filesystem::path file = videoFile;
  file += ".times";
  return file;
}

std::map<int, int> IfoCellCounts(const IfoEntry& entry, VobDomain domain) {
  std::map<int, std::set<int>> cellsOfVobId;
  // The VMG has only menus, so its counts come from the menu units even when the Titles domain is
  // asked for.
  if (entry.IsVmg() || domain == VobDomain::Menus) {
    for (const MenuLanguageUnit& unit : entry.Menus().units) {
      for (const PgcSearchEntry& menu : unit.pgcs) {
        CountCells(menu.pgc, cellsOfVobId);
      }
    }
  } else {
    for (const PgcSearchEntry& title : entry.vts.titlePgcs.entries) {
      CountCells(title.pgc, cellsOfVobId);
    }
  }
  std::map<int, int> counts;
  for (const auto& [vobId, cells] : cellsOfVobId) {
    counts[vobId] = static_cast<int>(cells.size());
  }
  return counts;
}

OutputNames::OutputNames(const IfoEntry& entry, VobDomain domain, DemuxMode mode,
                         ScannedCellCount scannedCellCount)
    : layout_(DomainLayout::Of(entry, domain)),
      mode_(mode),
      ifoCellCounts_(IfoCellCounts(entry, domain)),
      scannedCellCount_(std::move(scannedCellCount)) {}

// The IFO count is computed once in the constructor, while the scanner is asked on each call. An
// empty function, or a VobID known to neither, gives 0. With the IFO at 2 and the scan at 3 the
// result is 3.
int OutputNames::CellCountOf(int vobId) const {
  const auto found = ifoCellCounts_.find(vobId);
  const int fromIfo = found == ifoCellCounts_.end() ? 0 : found->second;
  const int fromScan = scannedCellCount_ ? scannedCellCount_(vobId) : 0;
  return std::max(fromIfo, fromScan);
}

std::filesystem::path OutputNames::BaseName(int vobId, int cellId) const {
  // Because the count is per VobID, every cell of a VobID in a non-cutting mode gets the same "x"
  // name.
  return tarvella::BaseName(layout_, vobId, cellId, CellCountOf(vobId), mode_);
}

}  // namespace tarvella

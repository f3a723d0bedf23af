// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "media/timecode.h"
#include "vob/scanner_nav_pack.h"

namespace tarvella {

// One occurrence of a cell in a VOB set, as the scanner met it.
struct TCellDistances {
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  std::uint32_t angle = 0;  // angle number of the VobID, 0 outside angle blocks
  // Sectors counted from the first sector of the VOB file the occurrence
  // starts in (startFile) and ends in (endFile); the files are the set's
  // files in scan order.
  std::uint64_t startSector = 0;
  std::uint64_t endSector = 0;
  std::size_t startFile = 0;
  std::size_t endFile = 0;
  // Sectors of the occurrence, across file boundaries.
  std::uint64_t length = 0;
  bool angleSeamless = false;
  std::uint32_t firstPtm = 0;  // VOBU_S_PTM of its first navigation pack, 90 kHz

  friend bool operator==(const TCellDistances&, const TCellDistances&) = default;
};

// One distinct (VobID, CellID) of a VOB set.
struct VobCellCount {
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  std::uint32_t occurrences = 0;  // separate stretches of the set it appears in
  bool interleaved = false;

  friend bool operator==(const VobCellCount&, const VobCellCount&) = default;
};

// One VobID of an angle block: angle k of a block lies in VobID first + k - 1.
struct AngleEntry {
  std::uint32_t vobId = 0;
  std::uint32_t angleNumber = 0;
  bool seamless = false;

  friend bool operator==(const AngleEntry&, const AngleEntry&) = default;
};

// A cell line of the scan report and whether it shows interleaving or an
// angle (and so takes the interleaving colour).
struct CellLine {
  std::string text;
  bool interleavedOrAngle = false;
};

// The map of a VOB set that the scanner builds: which cells occur where,
// which VobIDs are interleaved and which form angle blocks. Filled
// navigation pack by navigation pack, then prepared once; the demultiplexer
// and the name builder ask it their questions afterwards.
class VobMap {
 public:
  // The `AngleType` values.
  static constexpr int kAngleTypeOriginal = 0;
  static constexpr int kAngleTypeSeamless = 1;
  static constexpr int kAngleTypeNonSeamless = 2;

  void Clear();

  // A new file of the set begins; its sector numbers count from 0.
  void BeginFile(std::uint64_t sectorCount);

  // A navigation pack at `sector` of the current file whose VOBU has an end
  // address.
  void NoteNavPack(const ScannerNavPack& nav, std::uint64_t sector);

  // The last occurrence ends before `sector` of the current file.
  void CloseLastCell(std::uint64_t sector);

  // Folds the raw records into the map: one record per (VobID, CellID,
  // angle), angle numbers and flags from the angle table, interleaving
  // spread over the whole VobID.
  void Prepare();

  // The report line of every record.
  std::vector<CellLine> CellLines() const;

  // The `AngleType` option overrides the seamless flags of the angle table
  // (the cell records keep what was found).
  void ApplyAngleType(int angleType);

  const std::vector<TCellDistances>& Cells() const { return cells_; }
  const std::vector<VobCellCount>& VobCellCounts() const { return vobCellCounts_; }
  const std::vector<AngleEntry>& AngleTable() const { return angleTable_; }
  // Navigation packs seen per (VobID, angle number) inside angle blocks.
  const std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>& VobuPerAngle() const {
    return vobuPerAngle_;
  }

  // Angle number of the VobID, 0 outside angle blocks.
  std::uint32_t AngleOf(std::uint32_t vobId) const;
  bool AngleSeamlessOf(std::uint32_t vobId) const;
  // How many angles the angle block of the VobID has, 0 outside blocks.
  std::uint32_t AnglesInBlockOf(std::uint32_t vobId) const;
  // The VobID's distinct CellIDs in order of first appearance.
  std::vector<std::uint32_t> CellsOf(std::uint32_t vobId) const;
  std::size_t CellCountOf(std::uint32_t vobId) const { return CellsOf(vobId).size(); }
  // Occurrences of the VobID's interleaved cells that occur more than once;
  // 0 when the VobID is not interleaved.
  std::uint32_t InterleaveCountOf(std::uint32_t vobId) const;
  // The interleaving count of the report line of (VobID, CellID).
  std::uint32_t CellInterleaving(std::uint32_t vobId, std::uint32_t cellId) const;
  // Start of the cell's first occurrence at the default frame rate;
  // 00:00:00.00 for a cell the map does not hold.
  TTimeCode CellStartTime(std::uint32_t vobId, std::uint32_t cellId) const;
  double CellStartMs(std::uint32_t vobId, std::uint32_t cellId) const;
  // From the cell's start to the start of the VobID's next cell (CellID + 1);
  // 00:00:00.00 when that cell has no start time.
  TTimeCode CellDuration(std::uint32_t vobId, std::uint32_t cellId) const;
  // The interleaved flag of (VobID, CellID) in VobCellCounts.
  bool IsInterleaved(std::uint32_t vobId, std::uint32_t cellId) const;

 private:
  std::uint32_t DetectAngles(const ScannerNavPack& nav);
  void CountOccurrence(std::uint32_t vobId, std::uint32_t cellId);
  void SetLength(TCellDistances& cell) const;
  const TCellDistances* FirstCell(std::uint32_t vobId, std::uint32_t cellId) const;

  std::vector<TCellDistances> cells_;
  std::vector<VobCellCount> vobCellCounts_;
  std::vector<AngleEntry> angleTable_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> vobuPerAngle_;
  std::vector<std::uint64_t> fileSectors_;
  bool havePrevious_ = false;
  std::uint32_t previousVobId_ = 0;
  std::uint32_t previousCellId_ = 0;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ifo/vob_domain.h"

namespace tarvella {

// The segment of a domain that damage touched, by its VobID and CellID.
struct DamagedSegment {
  int entry = 0;  // IFO entry: 0 the VMG (or a title set opened on its own)
  VobDomain domain = VobDomain::Titles;
  std::uint16_t vobId = 0;
  std::uint8_t cellId = 0;

  friend auto operator<=>(const DamagedSegment&, const DamagedSegment&) = default;
};

enum class DamageKind {
  UnparsableSectors,      // packs of a VOB file that could not be parsed
  MissingSectors,         // sectors the IFO describes that the VOB files do not have
  CellsNotFound,          // cells the IFO describes that the files present do not hold
  CellsNotDescribed,      // cells the navigation packs name that the IFO does not describe
  MissingFile,            // a VOB file the IFO describes is not there (or no file)
  UnreadableFile,         // a VOB file that could not be opened or read
  IfoFromBackup,          // a damaged IFO whose BUP stood in
  IfoDamaged,             // IFO and BUP damaged: the title set has no attributes
  TitleSetNotLoaded,      // neither IFO nor BUP exists
  SegmentMetAgain,        // a segment's stream file met again after another segment
  IfoTableDamage,         // a table of an IFO (or of the BUP that stood in) damaged or implausible
  SubpictureUnitDamaged,  // a subpicture unit whose bitmap holds what could be decoded
  UnreadSectors,          // sectors a read error ended the file at, to its end
};

// One entry of the damage summary at the end of a run.
struct DamageItem {
  DamageKind kind = DamageKind::UnparsableSectors;
  // The source file, or for SegmentMetAgain the output file.
  std::filesystem::path file;
  // First and last sector, for the kinds that have them.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> sectors;
  std::vector<DamagedSegment> segments;
  // Why a file is missing or unreadable; for TitleSetNotLoaded the title
  // sets ("2" or "2-99"); for SegmentMetAgain what became of the file; for
  // IfoTableDamage what is wrong with the table; for SubpictureUnitDamaged
  // (whose file is the bitmap) what is wrong with the unit.
  std::string detail;
};

// What a run found wrong with its source while it read it, so that its end
// can say so instead of claiming a whole project. Damage found in the
// navigation files is read off the IFO set itself (see DamageSummary).
class SourceDamage {
 public:
  void Clear();

  // Packs of `file` that could not be parsed, in the segment of the last
  // navigation pack when there was one. Neighbouring sectors join into one
  // range.
  void UnparsableSectors(const std::filesystem::path& file, std::uint64_t first, std::uint64_t last,
                         std::optional<DamagedSegment> segment);
  void MissingSectors(const std::filesystem::path& file, std::uint64_t first, std::uint64_t last,
                      std::vector<DamagedSegment> segments);
  void CellsNotFound(const std::filesystem::path& lastFile, std::vector<DamagedSegment> segments);
  void CellsNotDescribed(const std::filesystem::path& lastFile,
                         std::vector<DamagedSegment> segments);
  void MissingFile(const std::filesystem::path& file, std::string reason,
                   std::vector<DamagedSegment> segments);
  void UnreadableFile(const std::filesystem::path& file, std::string reason);
  // A read error the user gave up at sector `first` ended `file` there.
  void UnreadSectors(const std::filesystem::path& file, std::uint64_t first, std::uint64_t last,
                     std::optional<DamagedSegment> segment);
  void SegmentMetAgain(const std::filesystem::path& outputFile, DamagedSegment segment,
                       std::string whatBecameOfIt);
  void DamagedSubpictureUnit(const std::filesystem::path& bitmap, std::string damage);

  bool Any() const { return !ranges_.empty() || !items_.empty(); }
  // Unparsable ranges first, file by file in the order met, then the rest
  // in the order reported.
  std::vector<DamageItem> Items() const;

 private:
  struct SectorRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::set<DamagedSegment> segments;
  };

  std::vector<std::filesystem::path> rangeFiles_;
  std::map<std::filesystem::path, std::vector<SectorRange>> ranges_;
  std::vector<DamageItem> items_;
};

}  // namespace tarvella

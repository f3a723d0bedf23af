// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/source_damage.h"

#include <utility>

namespace tarvella {

void SourceDamage::Clear() {
  rangeFiles_.clear();
  ranges_.clear();
  items_.clear();
}

void SourceDamage::UnparsableSectors(const std::filesystem::path& file, std::uint64_t first,
                                     std::uint64_t last, std::optional<DamagedSegment> segment) {
  auto [found, added] = ranges_.try_emplace(file);
  if (added) {
    rangeFiles_.push_back(file);
  }
  std::vector<SectorRange>& ranges = found->second;
  // A file is parsed front to back, so a range can only join the last one.
  if (ranges.empty() || first > ranges.back().last + 1) {
    ranges.push_back({first, last, {}});
  } else if (last > ranges.back().last) {
    ranges.back().last = last;
  }
  if (segment) {
    ranges.back().segments.insert(*segment);
  }
}

void SourceDamage::MissingSectors(const std::filesystem::path& file, std::uint64_t first,
                                  std::uint64_t last, std::vector<DamagedSegment> segments) {
  items_.push_back({DamageKind::MissingSectors, file, std::pair{first, last}, std::move(segments),
                    std::string()});
}

void SourceDamage::CellsNotFound(const std::filesystem::path& lastFile,
                                 std::vector<DamagedSegment> segments) {
  items_.push_back(
      {DamageKind::CellsNotFound, lastFile, std::nullopt, std::move(segments), std::string()});
}

void SourceDamage::CellsNotDescribed(const std::filesystem::path& lastFile,
                                     std::vector<DamagedSegment> segments) {
  items_.push_back(
      {DamageKind::CellsNotDescribed, lastFile, std::nullopt, std::move(segments), std::string()});
}

void SourceDamage::MissingFile(const std::filesystem::path& file, std::string reason,
                               std::vector<DamagedSegment> segments) {
  items_.push_back(
      {DamageKind::MissingFile, file, std::nullopt, std::move(segments), std::move(reason)});
}

void SourceDamage::UnreadableFile(const std::filesystem::path& file, std::string reason) {
  items_.push_back({DamageKind::UnreadableFile, file, std::nullopt, {}, std::move(reason)});
}

void SourceDamage::UnreadSectors(const std::filesystem::path& file, std::uint64_t first,
                                 std::uint64_t last, std::optional<DamagedSegment> segment) {
  std::vector<DamagedSegment> segments;
  if (segment) {
    segments.push_back(*segment);
  }
  items_.push_back({DamageKind::UnreadSectors, file, std::pair{first, last}, std::move(segments),
                    std::string()});
}

void SourceDamage::SegmentMetAgain(const std::filesystem::path& outputFile, DamagedSegment segment,
                                   std::string whatBecameOfIt) {
  items_.push_back({DamageKind::SegmentMetAgain,
                    outputFile,
                    std::nullopt,
                    {segment},
                    std::move(whatBecameOfIt)});
}

void SourceDamage::DamagedSubpictureUnit(const std::filesystem::path& bitmap, std::string damage) {
  items_.push_back(
      {DamageKind::SubpictureUnitDamaged, bitmap, std::nullopt, {}, std::move(damage)});
}

std::vector<DamageItem> SourceDamage::Items() const {
  std::vector<DamageItem> items;
  for (const std::filesystem::path& file : rangeFiles_) {
    for (const SectorRange& range : ranges_.at(file)) {
      items.push_back({DamageKind::UnparsableSectors,
                       file,
                       std::pair{range.first, range.last},
                       {range.segments.begin(), range.segments.end()},
                       std::string()});
    }
  }
  items.insert(items.end(), items_.begin(), items_.end());
  return items;
}

}  // namespace tarvella

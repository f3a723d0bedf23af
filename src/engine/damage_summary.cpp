// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/damage_summary.h"

#include <fmt/format.h>

#include <cstddef>

#include "platform/file_names.h"
#include "report/colours.h"

namespace tarvella {

namespace {

// Only the last path component is shown, so summary lines never carry the folder of the file.
std::string FileName(const std::filesystem::path& file) {
  return file.filename().string();
}

// Joins every segment into one parenthesised tail that the texts below append to their message;
// two segments {1,2} and {1,3} give " (VobID 1 CellID 2, VobID 1 CellID 3)", and no segments give
// an empty string, so nothing is appended.
std::string SegmentsText(const std::vector<DamagedSegment>& segments) {
  if (segments.empty()) {
    return "";
  }
  std::string text = " (";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    text += fmt::format("{}VobID {} CellID {}", i == 0 ? "" : ", ", segments[i].vobId,
                        segments[i].cellId);
  }
  return text + ")";
}

// An item without a sector range adds nothing; a range of one sector reads "sector 400", a wider
// one "sectors 400-407".
std::string SectorsText(const DamageItem& item) {
  if (!item.sectors) {
    return "";
  }
  const auto [first, last] = *item.sectors;
  return first == last ? fmt::format("sector {}", first)
                       : fmt::format("sectors {}-{}", first, last);
}

// The detail starts as the title set number in decimal text; AddNotLoaded parses it back to extend
// runs, and table damage items overwrite it with their own text.
DamageItem IfoItem(DamageKind kind, const IfoEntry& entry) {
  DamageItem item;
  item.kind = kind;
  item.file = entry.fileName;
  item.detail = std::to_string(entry.titleSetNumber);
  return item;
}

// Title sets not loaded, a run of consecutive numbers as one item: a VMG
// that announces 99 title sets of which one exists gives one line, not 98.
void AddNotLoaded(std::vector<DamageItem>& items, const IfoEntry& entry) {
  // Only the item just before is looked at, so any other item between two missing title sets
  // starts a new run.
  if (!items.empty() && items.back().kind == DamageKind::TitleSetNotLoaded) {
    std::string& numbers = items.back().detail;
    const std::size_t dash = numbers.find('-');
    // The last number of the run is the whole detail when it has no dash, or the part after the
    // dash.
    const int last = std::stoi(dash == std::string::npos ? numbers : numbers.substr(dash + 1));
    if (last + 1 == entry.titleSetNumber) {
      // Trace: detail "3" and title set 4 give dash npos, last 3, substr(0, npos) keeps "3", so
      // "3-4"; then title set 5 gives last 4 and "3-5".
      numbers = numbers.substr(0, dash) + "-" + std::to_string(entry.titleSetNumber);
      return;
    }
  }
  items.push_back(IfoItem(DamageKind::TitleSetNotLoaded, entry));
}

// Items follow the order of the IFO entries; an intact entry adds only its table damage, one item
// per damage text, after any item for its state.
void AddIfoItems(std::vector<DamageItem>& items, const IfoSet& ifo) {
  for (const IfoEntry& entry : ifo.entries) {
    switch (entry.state) {
      case IfoEntryState::Intact:
        break;
      case IfoEntryState::FromBackup:
        items.push_back(IfoItem(DamageKind::IfoFromBackup, entry));
        break;
      case IfoEntryState::Damaged:
        items.push_back(IfoItem(DamageKind::IfoDamaged, entry));
        break;
      case IfoEntryState::Missing:
        AddNotLoaded(items, entry);
        break;
    }
    for (const std::string& damage : entry.tableDamage) {
      DamageItem item = IfoItem(DamageKind::IfoTableDamage, entry);
      item.detail = damage;
      items.push_back(std::move(item));
    }
  }
}

}  // namespace

// The IFO items come first, then each item the source damage holds, in its own order.
std::vector<DamageItem> DamageSummary(const IfoSet& ifo, const SourceDamage& damage) {
  std::vector<DamageItem> items;
  AddIfoItems(items, ifo);
  for (DamageItem& item : damage.Items()) {
    items.push_back(std::move(item));
  }
  return items;
}

// Most kinds put the file name first; the IFO kinds derive the names of the .IFO and .BUP files
// from the item's file by swapping its extension, and carry the title set number in the detail.
std::string DamageItemText(const DamageItem& item) {
  const std::string file = FileName(item.file);
  const std::string segments = SegmentsText(item.segments);
  switch (item.kind) {
    case DamageKind::UnparsableSectors:
      return fmt::format("{}: {} could not be parsed{}", file, SectorsText(item), segments);
    case DamageKind::MissingSectors:
      return fmt::format(
          "{}: the VOB set ends here; its {}, which the IFO describes, are missing{}", file,
          SectorsText(item), segments);
    case DamageKind::CellsNotFound:
      return fmt::format("{}: cells the IFO describes were not found in the VOB set{}", file,
                         segments);
    case DamageKind::CellsNotDescribed:
      return fmt::format("{}: navigation packs name cells the IFO does not describe{}", file,
                         segments);
    case DamageKind::MissingFile:
      return fmt::format("{} {}{}", file, item.detail, segments);
    case DamageKind::UnreadableFile:
      return fmt::format("{} could not be read: {}", file, item.detail);
    case DamageKind::IfoFromBackup:
      return fmt::format("{} is damaged: {} stood in.", FileName(WithExtension(item.file, ".IFO")),
                         file);
    case DamageKind::IfoDamaged:
      return fmt::format(
          "{} and {} are damaged: title set {} was read from its VOB files alone; its attributes "
          "are unknown.",
          FileName(WithExtension(item.file, ".IFO")), FileName(WithExtension(item.file, ".BUP")),
          item.detail);
    // A dash in the detail marks a run made by AddNotLoaded, so "3" takes the singular text and
    // "3-5" the plural one.
    case DamageKind::TitleSetNotLoaded:
      return item.detail.find('-') == std::string::npos
                 ? fmt::format("Title set {} was not loaded: neither its IFO nor its BUP exists.",
                               item.detail)
                 : fmt::format(
                       "Title sets {} were not loaded: neither their IFO nor their BUP exists.",
                       item.detail);
    case DamageKind::SegmentMetAgain:
      return fmt::format("{}: its segment{} was met again after another segment; {}", file,
                         segments, item.detail);
    case DamageKind::IfoTableDamage:
      return fmt::format("{}: {}", file, item.detail);
    case DamageKind::SubpictureUnitDamaged:
      return fmt::format(
          "{}: its subpicture unit is damaged ({}); the bitmap holds what could be "
          "decoded.",
          file, item.detail);
    case DamageKind::UnreadSectors:
      return fmt::format("{}: a read error ended the file; its {} were not read{}", file,
                         SectorsText(item), segments);
  }
  // A kind that no case above matches gives the bare file name.
  return file;
}

// Every line goes out as a red warning, each item indented by two spaces under the heading.
void LogDamageSummary(LogSink& log, const std::vector<DamageItem>& items) {
  if (items.empty()) {
    return;
  }
  log.LogMessage(LogCategory::Warning, "Damage summary:", colours::kRed);
  for (const DamageItem& item : items) {
    log.LogMessage(LogCategory::Warning, "  " + DamageItemText(item), colours::kRed);
  }
}

}  // namespace tarvella

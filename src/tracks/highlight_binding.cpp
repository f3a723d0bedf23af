// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/highlight_binding.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "tracks/highlight_file_reader.h"

namespace tarvella {

namespace {

// The entry's ids are converted to the record's unsigned width before comparing, so the same ids
// match whichever signedness each side stores them in.
bool SameCell(const SubpictureTrackEntry& entry, const HighlightRecord& record) {
  return static_cast<std::uint32_t>(entry.vobId) == record.vobId &&
         static_cast<std::uint32_t>(entry.cellId) == record.cellId;
}

// Both ends of the presentation window are inclusive: with startPtm 900 and endPtm 1800, positions
// 900 and 1800 both match, 1801 does not.
bool ShownWithin(const SubpictureTrackEntry& entry, const HighlightRecord& record) {
  return SameCell(entry, record) && entry.position >= record.startPtm &&
         entry.position <= record.endPtm;
}

// The fallback test, used only when no entry of any stream lies within the record's presentation
// window.
bool MetAtSameNavPack(const SubpictureTrackEntry& entry, const HighlightRecord& record) {
  return SameCell(entry, record) && entry.navPackCount == record.navPackCount;
}

// The first entry of the track's streams, in stream and entry order, that
// `matches` the record.
const SubpictureTrackEntry* FindEntry(
    const Track& track, const HighlightRecord& record,
    const std::function<bool(const SubpictureTrackEntry&, const HighlightRecord&)>& matches) {
  // First match wins: an earlier stream beats a later one, and later entries that also match are
  // never seen.
  for (const TrackSubpictureStream& stream : track.subpictureStreams) {
    for (const SubpictureTrackEntry& entry : stream.entries) {
      if (matches(entry, record)) {
        return &entry;
      }
    }
  }
  return nullptr;
}

void Bind(HighlightPlayItem& item, const SubpictureTrackEntry& entry) {
  item.startTime = entry.startTime;
  item.dropType = entry.dropType;
  item.resolution = entry.resolution;
  item.duration = entry.duration;
  // The record's forced select and forced action buttons are not used here; every bound item
  // starts with the same defaults.
  item.selectedButton = HighlightPlayItem::kDefaultSelectedButton;
  item.activatedButton = HighlightPlayItem::kDefaultActivatedButton;
  item.subpictureName = entry.name;
  // Every button of the item gets the same name string; nothing here numbers them.
  for (HighlightButton& button : item.record.buttons) {
    button.name = entry.name + "_b_";
  }
  // Binding again simply overwrites these fields; the item's record is not touched except for the
  // button names.
  item.bound = true;
}

}  // namespace

// replace_extension replaces only the last extension: "menu/v1_c2.m2v" gives "menu/v1_c2.hlt2",
// and a name without an extension gets ".hlt2" appended. The copy is needed because the argument
// is const.
std::filesystem::path HighlightFileOf(const std::filesystem::path& videoFile) {
  std::filesystem::path file = videoFile;
  return file.replace_extension(".hlt2");
}

HighlightLoad LoadHighlights(Track& track, const std::filesystem::path& videoFile) {
  const std::filesystem::path file = HighlightFileOf(videoFile);
  std::optional<HighlightFileContents> contents = ReadHighlightFile(file);
  // A missing or unreadable file leaves the track without even an empty highlight stream and
  // reports found false.
  if (!contents) {
    return HighlightLoad{};
  }
  // Records always go to the first stream, so loading a second video file of the same track
  // appends after the first file's records.
  if (track.highlightStreams.empty()) {
    track.highlightStreams.resize(1);
  }
  std::vector<HighlightPlayItem>& items = track.highlightStreams.front().items;
  for (HighlightRecord& record : contents->records) {
    HighlightPlayItem item;
    item.record = std::move(record);
    items.push_back(std::move(item));
  }
  // `loaded` is still right after the records were moved out, because moving elements one by one
  // leaves the vector's size unchanged.
  HighlightLoad load{.found = true,
                     .complete = contents->complete,
                     .loaded = contents->records.size(),
                     .declared = contents->declaredCount,
                     .removeError = {}};
  // The error_code overload does not throw. The file is removed whether or not it was complete, so
  // the records read from it exist only in the track afterwards.
  std::filesystem::remove(file, load.removeError);
  return load;
}

void BindHighlights(Track& track) {
  for (HighlightStream& stream : track.highlightStreams) {
    for (HighlightPlayItem& item : stream.items) {
      // The window test is tried across every stream before the nav-pack test is tried at all, so
      // a window match in a later stream beats a nav-pack match in an earlier one.
      const SubpictureTrackEntry* entry = FindEntry(track, item.record, ShownWithin);
      if (entry == nullptr) {
        entry = FindEntry(track, item.record, MetAtSameNavPack);
      }
      // An unmatched item keeps whatever it already had, including a binding from an earlier call.
      if (entry != nullptr) {
        Bind(item, *entry);
      }
    }
  }
}

std::vector<std::optional<std::string>> CellHighlightNames(const Track& track, int vobId,
                                                           int cellId) {
  std::vector<std::optional<std::string>> names;
  for (const HighlightStream& stream : track.highlightStreams) {
    for (const HighlightPlayItem& item : stream.items) {
      if (item.record.vobId != static_cast<std::uint32_t>(vobId) ||
          item.record.cellId != static_cast<std::uint32_t>(cellId)) {
        continue;
      }
      // One slot per highlight of the cell, in stream then item order, so a slot's position lines
      // up with the highlight it came from.
      names.push_back(item.bound ? std::optional(item.subpictureName) : std::nullopt);
    }
  }
  return names;
}

}  // namespace tarvella

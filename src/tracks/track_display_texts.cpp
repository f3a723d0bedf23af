// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/track_display_texts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace tarvella {

namespace {

const SubpictureStreamEntry* FindSubStream(const SubpictureStreamList& streams, int subStream) {
  const auto found = std::find_if(
      streams.begin(), streams.end(),
      [subStream](const SubpictureStreamEntry& entry) { return entry.subStream == subStream; });
  return found == streams.end() ? nullptr : &*found;
}

// A title stream the disc gives no label has only its domain to go by.
std::optional<std::string_view> UnlabelledTitleStreamText(int category) {
  switch (category) {
    case 1:
      return "Wide/Letter";
    case 2:
      return "Normal";
    case 3:
      return "Wide/Pan";
    default:
      return std::nullopt;
  }
}

void SetStreamTexts(TrackSubpictureStream& stream, const Track& track,
                    const TrackDisplayInfo& info) {
  const SubpictureStreamEntry* entry = FindSubStream(info.streams, stream.subStream);
  stream.displayText = entry != nullptr ? StreamDisplayText(*entry) : "Normal";
  if (stream.description.empty() && entry != nullptr) {
    stream.description = entry->label;
  }
  if (stream.description.empty() && track.domain == VobDomain::Titles) {
    if (const auto text = UnlabelledTitleStreamText(info.category)) {
      stream.displayText = *text;
    }
  }
}

// Which button group serves which display, as the menu's picture is shown.
std::optional<std::array<int, 2>> GroupDisplayModes(int category, const HighlightRecord& record) {
  switch (category) {
    case 1:
      return std::array{0, 3};
    case 2:
      return std::array{1, 1};
    case 3:
    case 4:
      return record.wideAndLetterboxPanScan ? std::array{2, 0} : std::array{0, 2};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string_view TrackDisplayText(int category) {
  switch (category) {
    case 1:
      return "Only Letterbox";
    case 3:
      return "Only Panscan";
    case 4:
      return "Both Panscan and Letterbox";
    default:
      return "Not Specified";
  }
}

std::string StreamDisplayText(const SubpictureStreamEntry& entry) {
  std::string text;
  for (const auto& [served, name] :
       {std::pair{entry.wide, "Wide"}, std::pair{entry.letterbox, "Letter"},
        std::pair{entry.panScan, "Pan"}}) {
    if (served) {
      text += text.empty() ? name : std::string("/") + name;
    }
  }
  return text.empty() ? "Normal" : text;
}

void SetDisplayTexts(Track& track, const TrackDisplayInfo& info) {
  track.displayText = TrackDisplayText(info.category);
  for (TrackSubpictureStream& stream : track.subpictureStreams) {
    SetStreamTexts(stream, track, info);
  }
  if (track.subpictureStreams.empty()) {
    return;
  }
  for (HighlightStream& highlights : track.highlightStreams) {
    for (HighlightPlayItem& item : highlights.items) {
      if (const auto modes = GroupDisplayModes(info.category, item.record)) {
        item.groupDisplayModes = *modes;
      }
    }
  }
}

}  // namespace tarvella

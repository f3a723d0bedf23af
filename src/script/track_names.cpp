// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/track_names.h"

#include "project/stream_file_names.h"
#include "tracks/track_list.h"

namespace tarvella {

// The name is built by plain concatenation: the layout's prefix, then whatever VobIdPart makes of
// the VobID, cell, cell count and mode, then "-t", so no separator is added between the pieces.
std::string TrackName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                      DemuxMode mode) {
  return layout.Prefix() + VobIdPart(vobId, cellId, cellCount, mode) + std::string(kTrackSuffix);
}

// stem() drops only the folder and the last extension: "t01_v002c001.m2v" gives "t01_v002c001-t",
// while "a.b.m2v" would keep ".b" and give "a.b-t".
std::string TrackNameOfFile(const std::filesystem::path& file) {
  return file.stem().string() + std::string(kTrackSuffix);
}

std::string SceneNameText(std::string_view trackName) {
  return std::string(trackName) + std::string(kSceneSuffix);
}

const Track* FindTrack(const TrackList& tracks, std::string_view name) {
  return tracks.Find(name);
}

// A file finds its track only when its base name matches the one TrackName built for that track.
const Track* FindTrackOfFile(const TrackList& tracks, const std::filesystem::path& file) {
  return tracks.Find(TrackNameOfFile(file));
}

std::string SeamlessText(bool seamless) {
  return seamless ? "Seamless" : "Non-seamless";
}

}  // namespace tarvella

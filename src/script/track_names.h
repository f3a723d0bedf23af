// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "project/demux_mode.h"
#include "project/output_layout.h"

namespace tarvella {

class TrackList;
struct Track;

// Tracks are named after the base name of their files, so that a file's
// track is found from the file name alone.
inline constexpr std::string_view kTrackSuffix = "-t";
inline constexpr std::string_view kSceneSuffix = "-s";

// "t01_v002c001-t", "m01_v001x003-t", "vmg_v001c001-t": the domain prefix,
// the VobID part of the base name (one multi-cell piece when the VobID has
// two or more cells and the domain is not cut by cell) and "-t".
std::string TrackName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                      DemuxMode mode);

// The track of a stream file: its name without folder and extension + "-t".
std::string TrackNameOfFile(const std::filesystem::path& file);

// The scene name text of a track: track name + "-s".
std::string SceneNameText(std::string_view trackName);

// The first track named exactly `name`, or null.
const Track* FindTrack(const TrackList& tracks, std::string_view name);
// The track a stream file belongs to, found by its name alone.
const Track* FindTrackOfFile(const TrackList& tracks, const std::filesystem::path& file);

// "Seamless" or "Non-seamless".
std::string SeamlessText(bool seamless);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tracks/track_list.h"

namespace tarvella {

// What loading a video file's highlight file found.
struct HighlightLoad {
  bool found = false;  // the file was there and could be read
  // Every record the file's count declares was there in full.
  bool complete = true;
  std::size_t loaded = 0;
  std::uint32_t declared = 0;  // the record count the file gives
  // Why the loaded file could not be deleted.
  std::error_code removeError;
};

// The highlight file of a video file: its name with the extension ".hlt2".
std::filesystem::path HighlightFileOf(const std::filesystem::path& videoFile);

// Appends the records of the video file's highlight file to the track's
// highlight stream and deletes the file. Without the file the track stays
// as it is; of a damaged file the whole records before the damage are
// loaded.
HighlightLoad LoadHighlights(Track& track, const std::filesystem::path& videoFile);

// Binds every highlight of the track to the subpicture entry of the track
// that draws its buttons: the entry of the highlight's VobID and CellID
// whose position lies within the highlight's presentation times or, when
// none does, the one met at the same navigation pack. A bound highlight
// takes the entry's times and name, and its buttons are named after the
// entry with "_b_" appended; an unmatched one stays unbound.
void BindHighlights(Track& track);

// For each highlight of the track met in the cell (vobId, cellId), in
// order: the name of the subpicture bound to it, or nothing when it is
// unbound. The navigation tree names the cell's buttons after these.
std::vector<std::optional<std::string>> CellHighlightNames(const Track& track, int vobId,
                                                           int cellId);

}  // namespace tarvella

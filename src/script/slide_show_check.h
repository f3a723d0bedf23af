// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "media/timecode.h"
#include "script/data_items.h"
#include "script/data_preparation_ports.h"
#include "tracks/track_list.h"

namespace tarvella {

// One record of a video file's `.times` file: how long a VOBU with video
// lasts, and its cell.
struct StillDurationRecord {
  TTimeCode duration;
  std::uint32_t cellId = 0;

  friend bool operator==(const StillDurationRecord&, const StillDurationRecord&) = default;
};

// How long a still lasts when its file says nothing: the ten seconds the
// script gives every still.
inline constexpr TTimeCode kDefaultStillDuration{0, 0, 10, 0};

// The whole 8-byte records of a `.times` file; none when it is missing.
std::vector<StillDurationRecord> ReadStillDurationRecords(const std::filesystem::path& file);

// The duration and cell of each of `stills` stills, in order: the records as
// far as they go, the default duration (cell 0) for every still after
// them. A count that differs from the stills is logged as a warning that
// names `video`.
std::vector<StillDurationRecord> StillDurationsFor(const std::vector<StillDurationRecord>& records,
                                                   std::size_t stills,
                                                   const std::filesystem::path& video,
                                                   LogSink& log);

// When the video item at `index` is a file of several still pictures, each
// closed by a sequence end code, and the track list plays it: cuts it into
// one file per still, makes the item the still of the first piece, appends
// a still item for every further piece and keeps the slide show in the
// store. The file's `.ipos` and `.times` files are deleted in every case.
// True for a slide show.
bool CheckSlideShow(DataItemStore& items, std::size_t index, const TrackList& tracks,
                    const DataPreparationOptions& options, DataPreparationPorts& ports);

}  // namespace tarvella

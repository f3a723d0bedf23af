// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demux/subpicture_index_record.h"
#include "ifo/video_attributes.h"
#include "project/output_failures.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "subpic/unit_bitmap.h"
#include "tracks/saved_subpicture_stream.h"
#include "tracks/track_list.h"

namespace tarvella {

struct SubpictureConversionOptions {
  UnitBitmapOptions bitmap{};
  // 0 keeps the .sup and .dat files as they are; 1 and 2 convert them.
  int supMode = 2;
  // Delete a .sup and its .dat once every unit became a bitmap.
  bool deleteSup = true;
  // Unit files are named after their VobID folder rather than by title
  // set, VobID and cell.
  bool mainByTitle = false;
  double frameRate = 25.0;
  bool dropFrame = false;
};

// What the conversion reports to and asks.
struct SubpictureConversionPorts {
  LogSink& log;
  // The current step's bar, and the name of the bitmap being made.
  ProgressPort& progress;
  // `done` of the run's `total` units converted, for the run's total bar;
  // may be empty.
  std::function<void(std::int64_t done, std::int64_t total)> unitDone;
  std::function<bool()> cancelled;
  // A bitmap or saved file that could not be written.
  OutputFailures& failures;
  // A bitmap made of a damaged unit, and why; may be empty.
  std::function<void(const std::filesystem::path& bitmap, const std::string& damage)> unitDamaged =
      {};
};

// The conversion of the whole subpicture streams a run wrote: every unit of
// every per-stream .sup file becomes a bitmap in the unit's own output
// folder, with an item for the script, entered into the subpicture stream
// of its track.
class SubpictureConversion {
 public:
  SubpictureConversion(TrackList& tracks, const SubpictureIndexFiles& index,
                       std::filesystem::path projectFolder, SubpictureConversionOptions options,
                       SubpictureConversionPorts ports,
                       std::function<PictureSize(int titleSet)> videoSizeOf);

  // ConvertSubpictures: every index file of the run, then the items of the
  // saved streams into the item list. True when every unit became a bitmap.
  bool ConvertAll(const std::vector<std::filesystem::path>& indexFiles);

  // ConvertIndexFile: every unit of the index file's streams. With `insert`
  // each bitmap's item is entered into its track. True when every unit
  // became a bitmap (the file and its streams may then go).
  bool ConvertIndexFile(const std::filesystem::path& indexFile, bool insert);

 private:
  struct StreamUnits;
  // The track the units of an index file are entered into; none, with a
  // warning, when the track list lacks it.
  Track* TrackOf(const std::filesystem::path& indexFile);
  // The units of one stream become bitmaps, entered into `track` when there
  // is one; false when one did not become a bitmap.
  bool ConvertStream(const std::filesystem::path& indexFile, const StreamUnits& stream,
                     Track* track);
  bool ConvertUnit(std::span<const std::uint8_t> unit, const SubpictureIndexRecord& record,
                   int sequence, int streamKey, Track* track);
  std::filesystem::path UnitFileName(const SubpictureIndexRecord& record, int sequence) const;
  void ShowProgress(const std::filesystem::path& bitmap);
  void SaveToStream(Track& track, const TSubPictureItem& item, int subStream, int streamKey);
  void CloseSavedFiles();
  void ReloadSavedEntries();
  void ReloadSavedItems();

  TrackList& tracks_;
  const SubpictureIndexFiles& index_;
  std::filesystem::path projectFolder_;
  SubpictureConversionOptions options_;
  SubpictureConversionPorts ports_;
  std::function<PictureSize(int titleSet)> videoSizeOf_;
  std::int64_t unitsDone_ = 0;
  std::int64_t unitsTotal_ = 0;
  // The (track, stream index) pairs whose items and entries were saved.
  std::set<std::pair<std::size_t, int>> savedStreams_;
  SavedStreamFiles saved_;
  // The folder the last bitmap went to: it need not be made again.
  std::filesystem::path madeFolder_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ifo/audio_attributes.h"
#include "ifo/pgc_info.h"
#include "project/demux_mode.h"
#include "project/output_failures.h"
#include "project/stream_file_names.h"
#include "project/subpicture_file_names.h"
#include "tracks/demux_sinks.h"
#include "tracks/track_list.h"
#include "vob/vob_map.h"

namespace tarvella {

// What one demultiplexing pass (one domain of one IFO entry) tells the track
// list about itself, beyond the finished segments.
struct TrackPassContext {
  std::filesystem::path projectFolder;
  VobDomain domain = VobDomain::Titles;
  int titleSet = 0;         // 0 the VMG
  bool mainMode = false;    // the title set's MainModeFlag (titles)
  double frameRate = 25.0;  // the disc's default rate
  bool dropFrame = false;   // title items at a 30 frames per second rate
  // How the pass cuts its domain: by cell, each cell is a segment of its own.
  DemuxMode mode = DemuxMode::VobId;
  // The scanner's map of the domain; null when there was none.
  const VobMap* cells = nullptr;
  // How the pass names single-unit subpicture files; with either null no
  // subpicture unit is looked for.
  const OutputNames* names = nullptr;
  const SubpictureFileNames* subpictureNames = nullptr;
  // The program chain that plays (vobId, cellId), null when none does.
  std::function<const PgcInfo*(int vobId, int cellId)> pgcOf;
  // The title set's title audio streams in IFO order (titles only).
  std::vector<AudioAttributes> titleAudio;
  // The kind the video file was registered with (1 video, 2 infinite
  // still); empty when it was not registered, and the kind then follows
  // the cell's still time.
  std::function<std::optional<int>(const std::filesystem::path& videoFile)> videoKindOf;
  // Main mode titles take their scenes from the names given to the video
  // file (its name without extension).
  std::function<std::vector<TrackScene>(const std::string& videoName)> mainModeScenes;
};

// The title audio attributes of a title set entry, in IFO order.
std::vector<AudioAttributes> TitleAudioAttributesOf(const IfoEntry& entry);

// Enters a finished segment into the track list: a new track for a video
// file met for the first time, or the segment's new scenes appended to the
// track of its video file. Returns whether the video file exists; without
// it nothing is entered. A segment with VobID or CellID 0 is never entered.
bool InsertToTrackFolder(TrackList& tracks, const TrackPassContext& pass,
                         const FinishedSegment& segment);

// The audio files beside a video file, one entry per stream number up to
// the highest found. `baseName` is relative to the project folder.
std::vector<TrackAudioStream> FindAudioStreams(const TrackPassContext& pass,
                                               const std::filesystem::path& baseName, int vobId,
                                               int cellId);

// The track list side of one demultiplexing pass.
class TrackFolderSink : public TrackListSink {
 public:
  // `failures`, when given, hears of highlight files that cannot be written.
  TrackFolderSink(TrackList& tracks, TrackPassContext pass, OutputFailures* failures)
      : tracks_(tracks), pass_(std::move(pass)), failures_(failures) {}

  bool InsertToTrackFolder(const FinishedSegment& segment) override;
  void AppendHighlight(const HighlightSource& source) override;
  void RegisterSubpictureUnit(const SubpictureUnitFile& unit) override;

 private:
  TrackList& tracks_;
  TrackPassContext pass_;
  OutputFailures* failures_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <vector>

#include "demux/item_registrar.h"
#include "tracks/demux_sinks.h"

namespace tarvella::testing {

// Remembers what a demultiplexing pass hands to the track list.
class RecordingTrackList final : public TrackListSink {
 public:
  // Holds its own copy of the four FinishedSegment fields the tests check, so the record stays
  // valid after the pass's segment object is gone.
  struct Segment {
    int vobId = 0;
    int cellId = 0;
    std::filesystem::path baseName;
    std::vector<SceneRecord> scenes;
  };

  // Keeps segments in call order and answers with videoExists. A test can set that field to false
  // before the pass to steer whatever the caller does with the return value.
  bool InsertToTrackFolder(const FinishedSegment& segment) override {
    segments.push_back({segment.vobId, segment.cellId, segment.baseName, segment.scenes});
    return videoExists;
  }
  void AppendHighlight(const HighlightSource& source) override { highlights.push_back(source); }
  void RegisterSubpictureUnit(const SubpictureUnitFile& unit) override { units.push_back(unit); }

  bool videoExists = true;
  std::vector<Segment> segments;
  std::vector<HighlightSource> highlights;
  std::vector<SubpictureUnitFile> units;
};

// Remembers every data item registration.
class RecordingItems final : public ItemRegistrar {
 public:
  // Each registration is stored in call order and always reported as accepted.
  bool AddVideoItem(const VideoFileRecord& record) override {
    videos.push_back(record);
    return true;
  }
  bool AddAudioItem(const AudioFileRecord& record) override {
    audios.push_back(record);
    return true;
  }

  std::vector<VideoFileRecord> videos;
  std::vector<AudioFileRecord> audios;
};

}  // namespace tarvella::testing

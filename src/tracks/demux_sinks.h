// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ifo/video_attributes.h"
#include "ifo/vob_domain.h"
#include "media/timecode.h"
#include "vob/nav_pack.h"

namespace tarvella {

// One cell of a finished segment as the track list takes it.
struct SceneRecord {
  TTimeCode StartTime;
  std::uint8_t CellID = 0;
  std::uint16_t VobID = 0;
  int Angle = 0;
  bool Seamless = false;
  std::uint32_t UserOperations = 0;  // VOBU_UOP_CTL
  // Navigation packs of the cell met so far; the first two set
  // UserOperations.
  int Count = 0;

  friend bool operator==(const SceneRecord&, const SceneRecord&) = default;
};

// A segment that the demultiplexer has finished, handed to the track list.
struct FinishedSegment {
  int vobId = 0;
  int cellId = 0;
  int entryIndex = 0;  // 0 the VMG, k title set k
  VobDomain domain = VobDomain::Titles;
  // Base name of (vobId, cellId) relative to the project folder; the video
  // file is the project folder + this + ".m2v".
  std::filesystem::path baseName;
  const std::vector<SceneRecord>& scenes;
  int paletteIndex = 0;
};

// What a highlight record is built from: the PCI that carries it and where
// it was met.
struct HighlightSource {
  std::filesystem::path file;  // the ".hlt2" file of the segment
  ConvertedPci nav;
  int entryIndex = 0;
  int vobId = 0;
  int cellId = 0;
  std::uint64_t navPackCount = 0;
  bool palRate = false;  // the default frame rate is 25
};

// A single-unit subpicture file the demultiplexer has just opened.
struct SubpictureUnitFile {
  std::filesystem::path file;
  int subStream = 0;  // 0x20-0x3F
  int vobId = 0;
  int cellId = 0;
  int unitCounter = 1;
  int entryIndex = 0;
  VobDomain domain = VobDomain::Menus;
  PictureSize pictureSize;
  TTimeCode startTime;
  std::uint32_t pts32 = 0;
  std::uint64_t navPackCount = 0;
  std::string description;   // the stream's language, or "Not Specified"
  int titleSetFromName = 0;  // the two digits of VTS_nn_0.IFO
};

// The track list side of a demultiplexing pass: finished segments, the
// highlight records of menus and the subpicture units written.
class TrackListSink {
 public:
  virtual ~TrackListSink() = default;

  // Enters a finished segment (never called with VobID or CellID 0). True
  // when its video file exists, so that a track was made or extended.
  virtual bool InsertToTrackFolder(const FinishedSegment& segment) = 0;

  // Appends one highlight record to source.file.
  virtual void AppendHighlight(const HighlightSource& source) = 0;

  // Registers a new single-unit subpicture file.
  virtual void RegisterSubpictureUnit(const SubpictureUnitFile& unit) = 0;
};

}  // namespace tarvella

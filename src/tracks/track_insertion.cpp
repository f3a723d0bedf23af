// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/track_insertion.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "ifo/language_codes.h"
#include "ifo/stream_numbers.h"
#include "platform/file_names.h"
#include "tracks/subpicture_stream_insertion.h"

namespace tarvella {

namespace {

constexpr int kFirstSubpictureStream = 0x20;
constexpr int kLastSubpictureStream = 0x3F;
constexpr int kAudioStreamsPerKind = 8;
constexpr std::uint8_t kInfiniteStill = 255;
constexpr const char* kNoLanguage = "Not Specified";

bool Exists(const std::filesystem::path& file) {
  std::error_code ignored;
  return std::filesystem::exists(file, ignored);
}

std::string SeamlessTextOf(bool seamless) {
  return seamless ? "Seamless" : "Non-seamless";
}

const PgcInfo* PgcOf(const TrackPassContext& pass, int vobId, int cellId) {
  return pass.pgcOf ? pass.pgcOf(vobId, cellId) : nullptr;
}

// The cell playback entry of (vobId, cellId) in its program chain.
const CellPlayback* CellPlaybackOf(const TrackPassContext& pass, int vobId, int cellId) {
  const PgcInfo* pgc = PgcOf(pass, vobId, cellId);
  if (pgc == nullptr) {
    return nullptr;
  }
  const std::size_t cells = std::min(pgc->cellPosition.size(), pgc->cellPlayback.size());
  for (std::size_t i = 0; i < cells; ++i) {
    if (pgc->cellPosition[i].vobId == vobId && pgc->cellPosition[i].cellId == cellId) {
      return &pgc->cellPlayback[i];
    }
  }
  return nullptr;
}

int KindOf(const TrackPassContext& pass, const std::filesystem::path& videoFile, int vobId,
           int cellId) {
  if (pass.videoKindOf) {
    if (const std::optional<int> kind = pass.videoKindOf(videoFile)) {
      return *kind;
    }
  }
  if (pass.mainMode && pass.domain == VobDomain::Titles) {
    return 1;
  }
  const CellPlayback* cell = CellPlaybackOf(pass, vobId, cellId);
  return cell != nullptr && cell->StillTime() == kInfiniteStill ? 2 : 1;
}

// Angle and interleaved VobIDs are cut by the navigation packs in ways the
// segment's own scene list does not follow; their scenes come from the
// scanner's cells instead, one after the other from 00:00:00.00. Interleaved
// cells play seamlessly by nature; an angle is as seamless as the scanner
// says after `AngleType`.
std::vector<SceneRecord> ScenesFromScanner(const VobMap& cells, int vobId, int angle) {
  std::vector<SceneRecord> scenes;
  TTimeCode start;
  const auto vob = static_cast<std::uint32_t>(vobId);
  for (const std::uint32_t cellId : cells.CellsOf(vob)) {
    SceneRecord scene;
    scene.StartTime = start;
    scene.CellID = static_cast<std::uint8_t>(cellId);
    scene.VobID = static_cast<std::uint16_t>(vobId);
    scene.Angle = angle;
    scene.Seamless = angle == 0 || cells.AngleSeamlessOf(vob);
    scenes.push_back(scene);
    start = AddTimeCodes(start, cells.CellDuration(vob, cellId));
  }
  return scenes;
}

TrackScene MakeScene(const SceneRecord& record, std::string name, int paletteIndex) {
  TrackScene scene;
  scene.name = std::move(name);
  scene.paletteIndex = paletteIndex;
  scene.seamlessText = SeamlessTextOf(record.Seamless);
  scene.startTime = record.StartTime;
  scene.userOperations = record.UserOperations;
  scene.cellId = record.CellID;
  scene.vobId = record.VobID;
  scene.seamless = record.Seamless;
  return scene;
}

// A second segment of the same video file (cells that share one file)
// adds the scenes the track does not hold yet, numbered by their position.
void AppendNewScenes(Track& track, const std::vector<SceneRecord>& scenes, int paletteIndex) {
  for (const SceneRecord& record : scenes) {
    if (track.HoldsScene(record.VobID, record.CellID)) {
      continue;
    }
    const std::string name = fmt::format("{}-s_{}", track.name, track.scenes.size() + 1);
    track.scenes.push_back(MakeScene(record, name, paletteIndex));
  }
}

std::vector<TrackScene> NewTrackScenes(const TrackPassContext& pass, const std::string& trackName,
                                       const std::string& videoName,
                                       const std::vector<SceneRecord>& records, int paletteIndex) {
  if (pass.mainMode && pass.domain == VobDomain::Titles && pass.mainModeScenes) {
    return pass.mainModeScenes(videoName);
  }
  std::vector<TrackScene> scenes;
  for (const SceneRecord& record : records) {
    const std::string name =
        scenes.empty() ? trackName + "-s" : fmt::format("{}-s_{}", trackName, scenes.size());
    scenes.push_back(MakeScene(record, name, paletteIndex));
  }
  return scenes;
}

// Looks for the single-unit subpicture files the segment wrote and enters
// the registered ones into the track's streams. The lookup follows the
// pass's own naming: the folders it wrote to, and unit counters that start
// again at every cell in menus but run on through the cells of a merged
// title segment. A segment of one cell (mode option 0, Main mode) owns only
// that cell's files.
void AddSubpictureUnits(const TrackPassContext& pass, const TrackList& tracks,
                        const FinishedSegment& segment, Track& track) {
  if (pass.names == nullptr || pass.subpictureNames == nullptr) {
    return;
  }
  const bool titles = pass.domain == VobDomain::Titles;
  const bool cellSegments = CutsEveryCell(pass.mode) || (pass.mainMode && titles);
  const int firstCell = cellSegments ? segment.cellId : 1;
  for (int subStream = kFirstSubpictureStream; subStream <= kLastSubpictureStream; ++subStream) {
    int counter = 1;
    for (int cell = firstCell; cell <= segment.cellId; ++cell) {
      if (!titles) {
        counter = 1;
      }
      const std::filesystem::path folder =
          pass.projectFolder / pass.subpictureNames->Folder(segment.vobId, cell, subStream);
      bool found = false;
      for (;; ++counter) {
        std::filesystem::path unit =
            folder /
            SubpictureUnitFileName(pass.names->Layout(), segment.vobId, cell, subStream, counter);
        std::filesystem::path bitmap = unit;
        bitmap.replace_extension(".bmp");
        if (!Exists(bitmap) && !Exists(unit)) {
          break;
        }
        found = true;
        if (const TSubPictureItem* item = tracks.SubpictureItems().FindByFile(unit)) {
          AddToSubPictureStream(track, *item, item->startTime,
                                {.subStream = subStream, .streamKey = subStream - 31});
        }
      }
      // Main mode keeps an empty stream for a sub-stream whose folder the
      // pass made, so that the stream keeps its place in the script.
      if (!found && pass.mainMode && titles && Exists(folder)) {
        track.SubpictureStreamOf(subStream);
      }
    }
  }
}

std::string AudioLanguage(const TrackPassContext& pass, int vobId, int cellId, int stream) {
  if (pass.domain != VobDomain::Titles) {
    return kNoLanguage;
  }
  const PgcInfo* pgc = PgcOf(pass, vobId, cellId);
  if (pgc == nullptr) {
    return kNoLanguage;
  }
  const int positions = std::min<int>(kPgcAudioStreams, static_cast<int>(pass.titleAudio.size()));
  for (int position = 0; position < positions; ++position) {
    if (AudioStreamNumber(pgc->AudioControl(position + 1)) == stream) {
      return LanguageName(pass.titleAudio[static_cast<std::size_t>(position)].languageCode, false);
    }
  }
  return kNoLanguage;
}

struct AudioCandidate {
  int streamId;
  std::string suffix;
  TrackAudioFormat format;
};

// The files one audio stream number may have, in the order of lookup: a
// later one that exists wins.
std::array<AudioCandidate, 5> AudioCandidates(int stream) {
  return {{
      {0x80 + stream, StreamSuffix(kPrivateStream1, 0x80 + stream).value_or(""),
       TrackAudioFormat::Ac3},
      {0x88 + stream, StreamSuffix(kPrivateStream1, 0x88 + stream).value_or(""),
       TrackAudioFormat::Dts},
      {0xA0 + stream, WavSuffix(0xA0 + stream), TrackAudioFormat::Wav},
      {0xA0 + stream, StreamSuffix(kPrivateStream1, 0xA0 + stream).value_or(""),
       TrackAudioFormat::Pcm},
      {0xC0 + stream, StreamSuffix(0xC0 + stream, 0).value_or(""), TrackAudioFormat::Mpa},
  }};
}

}  // namespace

std::vector<AudioAttributes> TitleAudioAttributesOf(const IfoEntry& entry) {
  std::vector<AudioAttributes> streams;
  if (entry.IsVmg()) {
    return streams;
  }
  for (int i = 0; i < ifo_layout::kTitleAttributes.audioRecords; ++i) {
    const auto record = entry.vtsiMat.TitleAttributes().AudioAttributes(i);
    streams.push_back(DecodeAudioAttributes(record));
  }
  return streams;
}

std::vector<TrackAudioStream> FindAudioStreams(const TrackPassContext& pass,
                                               const std::filesystem::path& baseName, int vobId,
                                               int cellId) {
  std::vector<TrackAudioStream> streams;
  for (int stream = 0; stream < kAudioStreamsPerKind; ++stream) {
    std::optional<TrackAudioStream> found;
    for (const AudioCandidate& candidate : AudioCandidates(stream)) {
      std::filesystem::path file = StreamFilePath(pass.projectFolder, baseName, candidate.suffix);
      if (candidate.suffix.empty() || !Exists(file)) {
        continue;
      }
      TrackAudioStream entry;
      entry.streamNumber = stream + 1;
      entry.present = true;
      entry.file = std::move(file);
      entry.format = candidate.format;
      entry.streamId = candidate.streamId;
      found = std::move(entry);
    }
    if (found) {
      found->language = AudioLanguage(pass, vobId, cellId, stream);
      streams.resize(static_cast<std::size_t>(stream) + 1);
      streams[static_cast<std::size_t>(stream)] = std::move(*found);
    }
  }
  return streams;
}

bool InsertToTrackFolder(TrackList& tracks, const TrackPassContext& pass,
                         const FinishedSegment& segment) {
  const int vobId = segment.vobId;
  const int cellId = segment.cellId;
  if (vobId == 0 || cellId == 0) {
    return false;
  }
  const std::filesystem::path videoFile =
      StreamFilePath(pass.projectFolder, segment.baseName, ".m2v");
  if (!Exists(videoFile)) {
    return false;
  }

  const auto vob = static_cast<std::uint32_t>(vobId);
  const int angle = pass.cells != nullptr ? static_cast<int>(pass.cells->AngleOf(vob)) : 0;
  const bool interleaved = pass.cells != nullptr && pass.cells->InterleaveCountOf(vob) > 0;
  const std::vector<SceneRecord> scenes =
      angle > 0 || interleaved ? ScenesFromScanner(*pass.cells, vobId, angle) : segment.scenes;

  const std::string videoName = videoFile.stem().string();
  const std::string trackName = videoName + "-t";
  if (Track* existing = tracks.Find(trackName)) {
    AppendNewScenes(*existing, scenes, segment.paletteIndex);
    return true;
  }

  Track track;
  track.domain = pass.domain;
  track.vobId = vobId;
  track.kind = KindOf(pass, videoFile, vobId, cellId);
  if (track.kind == 1) {
    if (const CellPlayback* cell = CellPlaybackOf(pass, vobId, cellId)) {
      track.cellTime = cell->playbackTime;
    }
  }
  track.name = trackName;
  track.videoFile = videoFile;
  track.scenes = NewTrackScenes(pass, trackName, videoName, scenes, segment.paletteIndex);
  AddSubpictureUnits(pass, tracks, segment, track);
  track.highlightStreams.resize(1);
  track.audioStreams = FindAudioStreams(pass, segment.baseName, vobId, cellId);
  track.angleCount = angle;
  track.titleSet = pass.titleSet;
  tracks.Append(std::move(track));
  return true;
}

bool TrackFolderSink::InsertToTrackFolder(const FinishedSegment& segment) {
  return tarvella::InsertToTrackFolder(tracks_, pass_, segment);
}

void TrackFolderSink::AppendHighlight(const HighlightSource& source) {
  const HighlightPlace place{source.entryIndex, source.vobId, source.cellId, source.navPackCount,
                             source.palRate};
  const std::error_code error =
      tarvella::AppendHighlight(source.file, BuildHighlightRecord(source.nav, place));
  if (error && failures_ != nullptr) {
    failures_->Report(source.file, OutputFailures::Kind::Write, error);
  }
}

void TrackFolderSink::RegisterSubpictureUnit(const SubpictureUnitFile& unit) {
  const bool titles = unit.domain == VobDomain::Titles;
  const SubpictureItemSource source{
      .vobId = unit.vobId,
      .cellId = unit.cellId,
      .position = unit.pts32,
      .navPackCount = static_cast<std::uint32_t>(unit.navPackCount),
      .description = unit.description,
      .startTime = unit.startTime,
      .domain = unit.domain,
      .titleSet = unit.entryIndex,
      .titleSetFromName = unit.titleSetFromName,
      .folderName = titles ? SubfolderListName(unit.file.parent_path()) : std::string(),
      .videoSize = unit.pictureSize,
      .frameRate = pass_.frameRate,
      .dropFrame = pass_.dropFrame};
  tracks_.SubpictureItems().Add(MakeSubpictureItem(WithExtension(unit.file, ".bmp"), source));
}

}  // namespace tarvella

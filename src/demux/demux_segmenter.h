// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "demux/pgc_lists.h"
#include "demux/segment_clock.h"
#include "ifo/vob_domain.h"
#include "project/stream_file_names.h"
#include "report/log_sink.h"
#include "tracks/demux_sinks.h"
#include "vob/nav_pack.h"
#include "vob/vob_map.h"

namespace tarvella {

// How the navigation packs of a pass cut its VOB set into segments: by
// CellID, or by VobID with the cells of one VobID merged; an angle block
// or an interleaved VobID opens a segment of its own. Every finished
// segment goes into the track list with its scenes and palette.
class DemuxSegmenter {
 public:
  struct Parts {
    VobDomain domain = VobDomain::Titles;
    // CellID mode cuts every cell; the others merge the cells of a VobID.
    DemuxMode mode = DemuxMode::VobId;
    // Titles of a title set marked for the Main mode: every cell is a
    // segment, and the cells of a VobID go on writing the same files.
    bool mainMode = false;
    // The audio is cut where each VobID's video starts (PTS and Main modes).
    bool cutsAudio = false;
    double frameRate = 0.0;
    // 0 keeps every angle of a block; n keeps only angle n, or angle 1 of a
    // block with fewer angles.
    int keptAngle = 0;
    // The program chains of the domain.
    const TPGCList& pgcs;
    const OutputNames& names;
    int entryIndex = 0;
    LogSink& log;
    TrackListSink& trackList;
    PgcPaletteList& palettes;
    // A segment begins that writes stream files of its own.
    std::function<void()> newStreamFiles;
  };

  explicit DemuxSegmenter(Parts parts);

  void StartPass();
  // The pass's scan of its VOB set, before the first navigation step.
  void UseCells(const VobMap& cells) { cells_ = &cells; }

  // A DSI packet of (vobId, cellId): finds its program chain and angle.
  void NoteCell(std::uint16_t vobId, std::uint8_t cellId);
  // Then the cell either goes on in the current segment or starts the next;
  // an angle is logged the first time its segment meets it.
  void PlaceCell(std::uint16_t vobId, std::uint8_t cellId, const ConvertedPci& nav);
  // A PCI packet of (vobId, cellId): counts it for its scene.
  void PciStep(std::uint16_t vobId, std::uint8_t cellId, const ConvertedPci& previousNav);
  // The end of the pass: the last segment goes into the track list.
  void FinishPass();

  std::uint16_t VobID() const { return segVobId_; }
  std::uint8_t CellID() const { return segCellId_; }
  int Angle() const { return angle_; }
  // The current VOBU belongs to an angle that is not kept: none of its
  // packets is written.
  bool AngleLeftOut() const { return angleLeftOut_; }
  // The segment holds the cells of its VobID (or of an angle block) merged.
  bool MergeCells() const { return mergeCells_; }
  const std::filesystem::path& BaseName() const { return baseName_; }
  // The last segment of the VobID before the current one, (0, 0) when
  // there was none: where audio that plays before the VobID's video goes.
  std::pair<std::uint16_t, std::uint8_t> PreviousSegment() const { return previousSegment_; }
  // Where the current VobID's video starts on the presentation clock, in
  // milliseconds: 0 for the first VobID of the pass. Kept only where the
  // audio is cut.
  double SegStartMs() const { return segStartMs_; }
  // The program chain of the last DSI packet; null when none plays it.
  const TPGCEntry* CurrentPgc() const { return currentPgc_; }
  bool Interleaved(std::uint16_t vobId) const { return interleavedVobIds_.contains(vobId); }
  // The program chain playing the cell marks it as stored in interleaved
  // units.
  bool InterleavedInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const;
  const std::vector<SceneRecord>& SceneList() const { return sceneList_; }
  const std::set<std::uint16_t>& InsertedVobIDs() const { return insertedVobIds_; }
  SegmentClock& Clock() { return clock_; }
  const SegmentClock& Clock() const { return clock_; }
  // The number of the next unit of a subpicture sub-stream (0x20-0x3F);
  // every segment counts from 1.
  int& UnitNumber(std::uint8_t subStream) { return unitNumbers_[subStream - kFirstSubpicture]; }

 private:
  static constexpr std::uint8_t kFirstSubpicture = 0x20;

  int AngleFor(std::uint32_t vobId, std::uint32_t cellId) const;
  // The angle of the VobID's block that `keptAngle` keeps.
  int KeptAngleOf(std::uint16_t vobId) const;
  void ListAngle(std::uint16_t vobId);
  void LogAngleMet(std::uint16_t vobId) const;
  void StartNewSegment(std::uint16_t vobId, std::uint8_t cellId, const ConvertedPci& nav);
  void StartMergedSegment(std::uint16_t vobId);
  void StartCellSegment(std::uint16_t vobId, std::uint8_t cellId, bool continuesFiles);
  // `continuesFiles`: the segment goes on writing the files of the one
  // before (a further cell of a VobID in Main mode).
  void BeginSegmentStreams(bool continuesFiles = false);
  void AddCellScene(std::uint16_t vobId, std::uint8_t cellId, const ConvertedPci& nav);
  // The cell's entry in the program chain playing it, if there is one.
  const CellPlayback* PlaybackInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const;
  bool SeamlessInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const;
  void FinishSegment(std::uint16_t vobId, std::uint8_t cellId);
  void EnterIntoTrackList(std::uint16_t vobId, std::uint8_t cellId);
  void ResetUnitNumbers() { unitNumbers_.fill(1); }

  Parts parts_;
  const VobMap* cells_ = nullptr;

  std::uint16_t segVobId_ = 0;
  std::uint8_t segCellId_ = 0;
  std::pair<std::uint16_t, std::uint8_t> previousSegment_{0, 0};
  double segStartMs_ = 0.0;
  bool mergeCells_ = false;
  bool prevMergeCells_ = false;
  bool forceNewSegment_ = false;
  int angle_ = 0;
  int prevAngle_ = 0;
  bool angleLeftOut_ = false;
  std::uint32_t interleave_ = 0;
  const TPGCEntry* currentPgc_ = nullptr;
  std::filesystem::path baseName_;

  SegmentClock clock_;
  TTimeCode vobIdElapsed_;
  std::uint32_t cellStartPtm_ = 0;
  std::uint32_t prevCellStartPtm_ = 0;
  std::array<int, 32> unitNumbers_{};

  std::vector<SceneRecord> sceneList_;
  std::vector<std::pair<std::uint16_t, int>> anglesList_;  // VobID, angle number
  std::set<std::uint16_t> interleavedVobIds_;
  std::set<std::uint16_t> insertedVobIds_;
  std::map<std::pair<std::uint16_t, int>, std::uint32_t> vobuCounts_;
  int paletteIndex_ = 0;
};

}  // namespace tarvella

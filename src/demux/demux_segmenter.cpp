// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/demux_segmenter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "media/clock_90khz.h"
#include "report/colours.h"

namespace tarvella {

DemuxSegmenter::DemuxSegmenter(Parts parts) : parts_(std::move(parts)) {}

// Returns to the state before the first segment (VobID and CellID 0), with every unit number at 1;
// the VobMap given by UseCells is kept.
void DemuxSegmenter::StartPass() {
  segVobId_ = 0;
  segCellId_ = 0;
  previousSegment_ = {0, 0};
  segStartMs_ = 0.0;
  mergeCells_ = prevMergeCells_ = forceNewSegment_ = false;
  angle_ = prevAngle_ = 0;
  angleLeftOut_ = false;
  interleave_ = 0;
  currentPgc_ = nullptr;
  baseName_.clear();
  clock_.StartVobIdAt(0.0);
  clock_.ClearAudio();
  vobIdElapsed_ = TTimeCode{};
  cellStartPtm_ = prevCellStartPtm_ = 0;
  ResetUnitNumbers();
  sceneList_.clear();
  anglesList_.clear();
  interleavedVobIds_.clear();
  insertedVobIds_.clear();
  vobuCounts_.clear();
}

// In Titles with a known program chain, a cell whose playback entry is not of block type 1 has no
// angle, whatever the VobMap says; otherwise the map's angle counts.
int DemuxSegmenter::AngleFor(std::uint32_t vobId, std::uint32_t cellId) const {
  if (parts_.domain == VobDomain::Titles && currentPgc_ != nullptr) {
    const PgcInfo& pgc = *currentPgc_->pgc;
    std::size_t index = CellIndexOf(pgc, vobId, cellId);
    // A pair the chain does not list falls back to the first cell of the same VobID; if none
    // matches, the index is the list's size and the block check is skipped.
    if (index >= pgc.cellPosition.size()) {
      index = static_cast<std::size_t>(
          std::find_if(pgc.cellPosition.begin(), pgc.cellPosition.end(),
                       [vobId](const CellPosition& cell) { return cell.vobId == vobId; }) -
          pgc.cellPosition.begin());
    }
    if (index < pgc.cellPlayback.size() && pgc.cellPlayback[index].BlockType() != 1) {
      return 0;
    }
  }
  return static_cast<int>(cells_->AngleOf(vobId));
}

void DemuxSegmenter::NoteCell(std::uint16_t vobId, std::uint8_t cellId) {
  currentPgc_ = FindPgcOf(parts_.pgcs, vobId, cellId, parts_.domain);

  prevAngle_ = angle_;
  angle_ = AngleFor(vobId, cellId);
  // Example: keptAngle 1 in a three-angle block keeps angle 1, so a VOBU of angle 2 is left out;
  // keptAngle 0 leaves nothing out.
  angleLeftOut_ = angle_ > 0 && parts_.keptAngle > 0 && angle_ != KeptAngleOf(vobId);
  const std::uint32_t prevInterleave = interleave_;
  interleave_ = 0;
  forceNewSegment_ = false;

  // Interleave counts apply only outside angle blocks; interleaved VOBUs are counted under angle
  // number 1, angle VOBUs under their own angle.
  if (angle_ < 1) {
    interleave_ = cells_->InterleaveCountOf(vobId);
    if (interleave_ > 0) {
      interleavedVobIds_.insert(vobId);
      mergeCells_ = true;
      const std::uint32_t count = ++vobuCounts_[{vobId, 1}];
      // An interleaved VobID always opens a segment of its own when it is
      // first met or entered again.
      forceNewSegment_ = count == 1 || prevInterleave == 0;
    }
  } else {
    ++vobuCounts_[{vobId, angle_}];
  }
  if (angle_ > 0) {
    mergeCells_ = true;
    // True while this VobID's angle-1 counter stands at 1, so later VOBUs of the block do not
    // reopen the segment.
    const auto firstAngle = vobuCounts_.find({vobId, 1});
    const bool firstVobuOfBlock = firstAngle != vobuCounts_.end() && firstAngle->second == 1;
    // A new segment is forced when none was placed yet or when the VOBU before lay outside any
    // block.
    if (segCellId_ == 0 || prevAngle_ == 0 || (prevAngle_ > 0 && firstVobuOfBlock)) {
      forceNewSegment_ = true;
    }
  }
}

int DemuxSegmenter::KeptAngleOf(std::uint16_t vobId) const {
  const int angles = static_cast<int>(cells_->AnglesInBlockOf(vobId));
  // A keptAngle beyond the block's angle count falls back to 1: keptAngle 3 in a two-angle block
  // keeps angle 1.
  return parts_.keptAngle <= angles ? parts_.keptAngle : 1;
}

void DemuxSegmenter::LogAngleMet(std::uint16_t vobId) const {
  const std::string where = "VOB ID: " + std::to_string(vobId) + " - CELL ID: 1";
  if (angleLeftOut_) {
    parts_.log.LogMessage(LogCategory::Info,
                          "Leaving out VOB Angle Stream " + std::to_string(angle_) + ": " + where +
                              " (keeping angle " + std::to_string(KeptAngleOf(vobId)) + ")",
                          colours::kBlue);
    return;
  }
  parts_.log.LogMessage(LogCategory::Info,
                        angle_ == 1
                            ? "Demuxing VOB Main Stream :" + where
                            : "Demuxing VOB Angle Stream " + std::to_string(angle_) + ": " + where,
                        colours::kBlue);
}

void DemuxSegmenter::PlaceCell(std::uint16_t vobId, std::uint8_t cellId, const ConvertedPci& nav) {
  const bool sameCell = vobId == segVobId_ && cellId == segCellId_;
  // A further VOBU of the current cell, or any angle VOBU, stays in the current segment unless
  // NoteCell forced a new one; in Main mode this leaves the cells unmerged.
  if ((sameCell || angle_ != 0) && !forceNewSegment_) {
    mergeCells_ = !parts_.mainMode;
    baseName_ = parts_.names.BaseName(vobId, cellId);
  } else {
    StartNewSegment(vobId, cellId, nav);
  }
  if (angle_ > 0) {
    ListAngle(vobId);
  }
}

// After the segment is placed: a block's first VOBU starts a segment, and
// the list then belongs to the new segment, not to the one it finished.
void DemuxSegmenter::ListAngle(std::uint16_t vobId) {
  const bool known = std::any_of(anglesList_.begin(), anglesList_.end(),
                                 [&](const auto& listed) { return listed.second == angle_; });
  if (!known) {
    anglesList_.emplace_back(vobId, angle_);
    LogAngleMet(vobId);
  }
}

void DemuxSegmenter::StartNewSegment(std::uint16_t vobId, std::uint8_t cellId,
                                     const ConvertedPci& nav) {
  prevMergeCells_ = mergeCells_;
  // CellID mode and Main mode never merge; in the Menus domain or an unmerged segment, subpicture
  // units count from 1 again.
  mergeCells_ = !CutsEveryCell(parts_.mode) && !parts_.mainMode;
  if (parts_.domain == VobDomain::Menus || !mergeCells_) {
    ResetUnitNumbers();
  }
  if (parts_.cutsAudio && cellId == 1) {
    // Set only at cell 1 when audio is cut: the first VobID of the pass starts at 0, a later one
    // at its first VOBU's start.
    segStartMs_ = segVobId_ != 0 ? PtmToMs(nav.VobuStartPtm()) : 0.0;
  }
  if (!mergeCells_) {
    const bool newVobId = vobId != segVobId_;
    if (newVobId) {
      vobIdElapsed_ = {};
      cellStartPtm_ = prevCellStartPtm_ = 0;
    }
    // In Main mode a further cell of the same VobID keeps writing the files and audio clock of the
    // cell before.
    StartCellSegment(vobId, cellId, parts_.mainMode && !newVobId);
    if (parts_.mainMode) {
      // Each cell is a scene of the track its VobID's files make.
      AddCellScene(vobId, cellId, nav);
    }
  } else {
    StartMergedSegment(vobId);
    // The elapsed time restarts with a new VobID or when merging differs from the segment before,
    // so scene times count from the merged segment's start.
    if (vobId != segVobId_ || mergeCells_ != prevMergeCells_) {
      vobIdElapsed_ = {};
    }
    AddCellScene(vobId, cellId, nav);
  }
  baseName_ = parts_.names.BaseName(vobId, cellId);
  // Moves only on a change of VobID, so it keeps the last segment of the VobID before.
  if (vobId != segVobId_) {
    previousSegment_ = {segVobId_, segCellId_};
  }
  segVobId_ = vobId;
  segCellId_ = cellId;
}

void DemuxSegmenter::AddCellScene(std::uint16_t vobId, std::uint8_t cellId,
                                  const ConvertedPci& nav) {
  // Cell 1 (or 0) starts at 0; a later cell starts at its VOBU's start time in 90 kHz ticks.
  cellStartPtm_ = cellId < 2 ? 0 : nav.VobuStartTicks();
  // On the 32-bit clock values, so that a clock that wraps still gives the
  // right distance.
  const std::uint32_t ticks = cellStartPtm_ - prevCellStartPtm_;
  // Example: 900000 ticks since the cell before give 10000 ms, turned into a time code at the
  // segment's frame rate.
  const TTimeCode cellDuration = MsToTimeCode(parts_.frameRate, ticks / 90.0);
  vobIdElapsed_ = AddTimeCodes(vobIdElapsed_, cellDuration, parts_.frameRate);
  const bool listed = std::any_of(sceneList_.begin(), sceneList_.end(), [&](const SceneRecord& s) {
    return s.VobID == vobId && s.CellID == cellId;
  });
  if (!listed) {
    SceneRecord scene;
    scene.StartTime = vobIdElapsed_;
    scene.CellID = cellId;
    scene.VobID = vobId;
    scene.Angle = angle_;
    scene.Seamless =
        angle_ > 0 ? cells_->AngleSeamlessOf(vobId) : SeamlessInCurrentPgc(vobId, cellId);
    scene.UserOperations = nav.UserOperations();
    sceneList_.push_back(scene);
  }
  // For cell 1 the next cell's duration is measured from that VOBU's real start, though cell 1's
  // own start counts as 0.
  prevCellStartPtm_ = cellId == 1 ? nav.VobuStartTicks() : cellStartPtm_;
}

const CellPlayback* DemuxSegmenter::PlaybackInCurrentPgc(std::uint16_t vobId,
                                                         std::uint8_t cellId) const {
  if (currentPgc_ == nullptr) {
    return nullptr;
  }
  const PgcInfo& pgc = *currentPgc_->pgc;
  const std::size_t index = CellIndexOf(pgc, vobId, cellId);
  return index < pgc.cellPlayback.size() ? &pgc.cellPlayback[index] : nullptr;
}

bool DemuxSegmenter::InterleavedInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const {
  const CellPlayback* cell = PlaybackInCurrentPgc(vobId, cellId);
  return cell != nullptr && cell->Interleaved();
}

bool DemuxSegmenter::SeamlessInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const {
  const CellPlayback* cell = PlaybackInCurrentPgc(vobId, cellId);
  return cell != nullptr && cell->Seamless();
}

// Returns at once for a further cell of the merged VobID; otherwise the clock starts at cell 1 of
// the VobID, where the merged segment begins.
void DemuxSegmenter::StartMergedSegment(std::uint16_t vobId) {
  // The cells of one VobID stay in one segment.
  if (vobId == segVobId_ && mergeCells_ == prevMergeCells_ && !forceNewSegment_) {
    return;
  }
  BeginSegmentStreams();
  cellStartPtm_ = prevCellStartPtm_ = 0;
  clock_.StartVobIdAt(cells_->CellStartMs(vobId, 1));
}

void DemuxSegmenter::StartCellSegment(std::uint16_t vobId, std::uint8_t cellId,
                                      bool continuesFiles) {
  BeginSegmentStreams(continuesFiles);
  clock_.StartVobIdAt(cells_->CellStartMs(vobId, cellId));
}

void DemuxSegmenter::BeginSegmentStreams(bool continuesFiles) {
  ResetUnitNumbers();
  // The segment before is finished with its ids and scenes before the list is cleared and
  // StartNewSegment moves the ids on; the palette index taken next belongs to the new segment.
  FinishSegment(segVobId_, segCellId_);
  sceneList_.clear();
  if (currentPgc_ != nullptr) {
    paletteIndex_ = parts_.palettes.Use(currentPgc_->pgc->palette);
  }
  if (continuesFiles) {
    return;
  }
  // Only a segment with files of its own drops the audio clock and asks for new stream files.
  clock_.ClearAudio();
  if (parts_.newStreamFiles) {
    parts_.newStreamFiles();
  }
}

void DemuxSegmenter::FinishPass() {
  prevMergeCells_ = mergeCells_;
  ResetUnitNumbers();
  FinishSegment(segVobId_, segCellId_);
}

void DemuxSegmenter::FinishSegment(std::uint16_t vobId, std::uint8_t cellId) {
  // prevAngle_ is the angle of the VOBU before the current one; each VobID of an angle block is
  // entered once, as cell 1.
  if (prevAngle_ <= 0) {
    EnterIntoTrackList(vobId, cellId);
  } else {
    std::vector<std::uint16_t> entered;
    for (const auto& [angleVobId, angle] : anglesList_) {
      if (std::find(entered.begin(), entered.end(), angleVobId) != entered.end()) {
        continue;
      }
      entered.push_back(angleVobId);
      if (parts_.keptAngle > 0 && angle != KeptAngleOf(angleVobId)) {
        // Left out on purpose: no track, and no warning that it has none.
        insertedVobIds_.insert(angleVobId);
      } else {
        EnterIntoTrackList(angleVobId, 1);
      }
    }
    if (anglesList_.empty() && angle_ == 0) {
      EnterIntoTrackList(vobId, cellId);
    }
  }
  anglesList_.clear();
}

void DemuxSegmenter::EnterIntoTrackList(std::uint16_t vobId, std::uint8_t cellId) {
  // Ids of 0 mean no segment yet, so the first segment of a pass finishes nothing.
  if (vobId == 0 || cellId == 0) {
    return;
  }
  insertedVobIds_.insert(vobId);
  const FinishedSegment segment{vobId,
                                cellId,
                                parts_.entryIndex,
                                parts_.domain,
                                parts_.names.BaseName(vobId, cellId),
                                sceneList_,
                                paletteIndex_};
  if (parts_.trackList.InsertToTrackFolder(segment)) {
    prevMergeCells_ = true;
  }
}

void DemuxSegmenter::PciStep(std::uint16_t vobId, std::uint8_t cellId,
                             const ConvertedPci& previousNav) {
  // Before the first segment is placed, the clock, scenes and cell start times start empty.
  if (segVobId_ == 0 && segCellId_ == 0) {
    clock_.ClearAll();
    sceneList_.clear();
    cellStartPtm_ = prevCellStartPtm_ = 0;
  }
  for (SceneRecord& scene : sceneList_) {
    if (scene.VobID == vobId && scene.CellID == cellId) {
      ++scene.Count;
      // Only the first two PCI packets of a scene take the user operations of the navigation pack
      // before.
      if (scene.Count <= 2) {
        scene.UserOperations = previousNav.UserOperations();
      }
      break;
    }
  }
}

}  // namespace tarvella

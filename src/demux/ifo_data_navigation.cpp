// The navigation steps of the demultiplexing engine: how DSI and PCI packets
// cut the VOB set into segments, and the .times bookkeeping.

#include <algorithm>
#include <string>

#include "demux/ifo_data.h"
#include "media/clock_90khz.h"
#include "report/colours.h"

namespace tarvella {

namespace {

constexpr Colour kAngleColour = 0xFF0000;  // blue

std::uint32_t BigEndian32(std::span<const std::uint8_t, 4> field) {
  return std::uint32_t{field[0]} << 24 | std::uint32_t{field[1]} << 16 |
         std::uint32_t{field[2]} << 8 | field[3];
}

}  // namespace

int TIFOData::AngleFor(std::uint32_t vobId, std::uint32_t cellId) const {
  if (domain_ == VobDomain::Titles && currentPgc_ != nullptr) {
    const PgcInfo& pgc = *currentPgc_->pgc;
    std::size_t index = CellIndexOf(pgc, vobId, cellId);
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
  return static_cast<int>(scanner_->AngleOf(vobId));
}

void TIFOData::DsiStep(PackParseState& state, std::span<const std::uint8_t> /*dsi*/) {
  navigationJustRead_ = true;
  const std::uint16_t vobId = state.NavVobID;
  const std::uint8_t cellId = state.NavCellID;
  previousPgc_ = currentPgc_;
  currentPgc_ = PgcOf(vobId, cellId);

  prevAngle_ = angle_;
  angle_ = AngleFor(vobId, cellId);
  prevInterleave_ = interleave_;
  interleave_ = 0;
  forceNewSegment_ = false;

  if (angle_ < 1) {
    interleave_ = scanner_->InterleaveCountOf(vobId);
    if (interleave_ > 0) {
      interleavedVobIds_.insert(vobId);
      mergeCells_ = true;
      const std::uint32_t count = ++vobuCounts_[{vobId, 1}];
      // An interleaved VobID always opens a segment of its own when it is
      // first met or entered again.
      forceNewSegment_ = count == 1 || prevInterleave_ == 0;
    }
  } else {
    ++vobuCounts_[{vobId, angle_}];
    const std::pair<std::uint16_t, int> angle{vobId, angle_};
    const bool known = std::any_of(anglesList_.begin(), anglesList_.end(),
                                   [&](const auto& listed) { return listed.second == angle_; });
    if (!known) {
      anglesList_.push_back(angle);
      const std::string where = "VOB ID: " + std::to_string(vobId) + " - CELL ID: 1";
      context_.log.LogMessage(
          LogCategory::Info,
          angle_ == 1 ? "Demuxing VOB Main Stream :" + where
                      : "Demuxing VOB Angle Stream " + std::to_string(angle_) + ": " + where,
          kAngleColour);
    }
  }
  if (angle_ > 0) {
    mergeCells_ = true;
    const auto firstAngle = vobuCounts_.find({vobId, 1});
    const bool firstVobuOfBlock = firstAngle != vobuCounts_.end() && firstAngle->second == 1;
    if (segCellId_ == 0 || prevAngle_ == 0 || (prevAngle_ > 0 && firstVobuOfBlock)) {
      forceNewSegment_ = true;
    }
  }
  context_.progress.SetStatus(StatusField::VobId, "VOB ID: " + std::to_string(vobId));
  context_.progress.SetStatus(StatusField::CellId, "CELL ID: " + std::to_string(cellId));

  const bool sameCell = vobId == segVobId_ && cellId == segCellId_;
  if ((sameCell || angle_ != 0) && !forceNewSegment_) {
    mergeCells_ = true;  // no Main mode here: cells of a VobID may merge
    baseName_ = names_.BaseName(vobId, cellId);
  } else {
    StartNewSegment(vobId, cellId);
  }
  cellElapsed_ = state.NavCellElapsed;
  if (state.CurrentNav.HighlightStatus() == 1 && context_.options.supMode != 0) {
    WriteHighlight();
  }
}

void TIFOData::StartNewSegment(std::uint16_t vobId, std::uint8_t cellId) {
  prevMergeCells_ = mergeCells_;
  mergeCells_ = !CutsEveryCell(mode_);
  if (domain_ == VobDomain::Menus || !mergeCells_) {
    ResetUnitCounters();
  }
  if (!mergeCells_) {
    if (vobId != segVobId_) {
      vobIdElapsed_ = {};
    }
    StartCellSegment(vobId, cellId);
  } else {
    StartMergedSegment(vobId, cellId);
    if (vobId != segVobId_ || mergeCells_ != prevMergeCells_) {
      vobIdElapsed_ = {};
    }
    AddCellScene(vobId, cellId);
  }
  baseName_ = names_.BaseName(vobId, cellId);
  segVobId_ = vobId;
  segCellId_ = cellId;
}

void TIFOData::AddCellScene(std::uint16_t vobId, std::uint8_t cellId) {
  const ConvertedPci& nav = state_->CurrentNav;
  cellStartPtm_ = cellId < 2 ? 0 : nav.VobuStartTicks();
  // On the 32-bit clock values, so that a clock that wraps still gives the
  // right distance.
  const std::uint32_t ticks = cellStartPtm_ - prevCellStartPtm_;
  cellDurationTc_ = MsToTimeCode(frameRate_, ticks / 90.0);
  vobIdElapsed_ = AddTimeCodes(vobIdElapsed_, cellDurationTc_, frameRate_);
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
        angle_ > 0 ? scanner_->AngleSeamlessOf(vobId) : SeamlessInCurrentPgc(vobId, cellId);
    scene.UserOperations = nav.UserOperations();
    sceneList_.push_back(scene);
  }
  prevCellStartPtm_ = cellId == 1 ? nav.VobuStartTicks() : cellStartPtm_;
}

bool TIFOData::SeamlessInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const {
  if (currentPgc_ == nullptr) {
    return false;
  }
  const PgcInfo& pgc = *currentPgc_->pgc;
  const std::size_t index = CellIndexOf(pgc, vobId, cellId);
  return index < pgc.cellPlayback.size() && pgc.cellPlayback[index].Seamless();
}

void TIFOData::StartMergedSegment(std::uint16_t vobId, std::uint8_t cellId) {
  // The cells of one VobID stay in one segment.
  if (vobId == segVobId_ && mergeCells_ == prevMergeCells_ && !forceNewSegment_) {
    return;
  }
  BeginSegmentStreams(vobId, cellId);
  cellStartPtm_ = prevCellStartPtm_ = 0;
  vobIdStartMs_ = scanner_->CellStartMs(vobId, 1);
}

void TIFOData::StartCellSegment(std::uint16_t vobId, std::uint8_t cellId) {
  BeginSegmentStreams(vobId, cellId);
  vobIdStartMs_ = scanner_->CellStartMs(vobId, cellId);
}

void TIFOData::BeginSegmentStreams(std::uint16_t /*vobId*/, std::uint8_t /*cellId*/) {
  ++segmentSerial_;
  ResetUnitCounters();
  FinishSegment(segVobId_, segCellId_);
  sceneList_.clear();
  ClearAudioPts();
  if (currentPgc_ != nullptr) {
    paletteIndex_ = context_.palettes.Use(currentPgc_->pgc->palette);
  }
  streams_.MarkAllNew();
}

void TIFOData::FinishSegment(std::uint16_t vobId, std::uint8_t cellId) {
  if (prevAngle_ <= 0) {
    EnterIntoTrackList(vobId, cellId);
  } else {
    std::vector<std::uint16_t> entered;
    for (const auto& [angleVobId, angle] : anglesList_) {
      if (std::find(entered.begin(), entered.end(), angleVobId) == entered.end()) {
        entered.push_back(angleVobId);
        EnterIntoTrackList(angleVobId, 1);
      }
    }
    if (anglesList_.empty() && angle_ == 0) {
      EnterIntoTrackList(vobId, cellId);
    }
  }
  anglesList_.clear();
}

void TIFOData::EnterIntoTrackList(std::uint16_t vobId, std::uint8_t cellId) {
  if (vobId == 0 || cellId == 0) {
    return;
  }
  insertedVobIds_.insert(vobId);
  const FinishedSegment segment{vobId,
                                cellId,
                                static_cast<int>(entryIndex_),
                                domain_,
                                names_.BaseName(vobId, cellId),
                                sceneList_,
                                paletteIndex_};
  if (context_.trackList.InsertToTrackFolder(segment)) {
    prevMergeCells_ = true;
  }
}

void TIFOData::PciStep(PackParseState& state) {
  navigationJustRead_ = true;
  if (segVobId_ == 0 && segCellId_ == 0) {
    ClearAudioPts();
    vobIdStartMs_ = 0.0;
    subpicBaseMs_ = 0.0;
    sceneList_.clear();
    cellStartPtm_ = prevCellStartPtm_ = 0;
  }
  for (SceneRecord& scene : sceneList_) {
    if (scene.VobID == state.NavVobID && scene.CellID == state.NavCellID) {
      ++scene.Count;
      if (scene.Count <= 2) {
        scene.UserOperations = state.PreviousNav.UserOperations();
      }
      break;
    }
  }
}

void TIFOData::TimesStep(PackParseState& state) {
  if (!currentVideo_) {
    return;
  }
  const bool afterNavigation = navigationJustRead_;
  navigationJustRead_ = false;
  if (state.VideoPtsSeen) {
    currentVideo_->Append(state.CurrentNav, segCellId_);
    state.VideoPtsSeen = false;
  } else if (afterNavigation) {
    // A VOBU without video lengthens the still before it. Only a
    // navigation pack can tell: inside a VOBU the navigation pack before
    // the current one belongs to the still before, not to this one.
    currentVideo_->Widen(state.PreviousNav);
  }
}

void TIFOData::WriteHighlight() {
  const ConvertedPci& nav = state_->CurrentNav;
  const auto key =
      std::make_tuple(state_->NavVobID, state_->NavCellID, BigEndian32(nav.HighlightStartPtm()),
                      BigEndian32(nav.HighlightEndPtm()));
  if (!highlightKeys_.insert(key).second) {
    return;
  }
  HighlightSource source;
  source.file = StreamFilePath(context_.projectFolder, baseName_, kHighlightSuffix);
  source.nav = nav;
  source.entryIndex = static_cast<int>(entryIndex_);
  source.vobId = state_->NavVobID;
  source.cellId = state_->NavCellID;
  source.navPackCount = state_->NavPackCount;
  source.palRate = frameRate_ == 25.0;
  context_.trackList.AppendHighlight(source);
}

void TIFOData::ResetUnitCounters() {
  unitCounters_.fill(1);
}

void TIFOData::ClearAudioPts() {
  videoPtsMet_ = false;
  videoStartMs_ = 0.0;
  audioStartMs_.fill(0.0);
}

}  // namespace tarvella

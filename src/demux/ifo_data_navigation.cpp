// SPDX-License-Identifier: GPL-2.0-or-later
// The navigation steps of the demultiplexing engine: the segmenter cuts the
// VOB set at DSI and PCI packets; the highlights and the .times bookkeeping
// follow them.

#include <string>

#include "demux/ifo_data.h"
#include "media/byte_reader.h"

namespace tarvella {

void TIFOData::DsiStep(PackParseState& state, std::span<const std::uint8_t> /*dsi*/) {
  navigationJustRead_ = true;
  const std::uint16_t vobId = state.NavVobID;
  const std::uint8_t cellId = state.NavCellID;
  previousDsiVobId_ = lastDsiVobId_;
  lastDsiVobId_ = vobId;
  segmenter_.NoteCell(vobId, cellId);
  context_.progress.SetStatus(StatusField::VobId, "VOB ID: " + std::to_string(vobId));
  context_.progress.SetStatus(StatusField::CellId, "CELL ID: " + std::to_string(cellId));
  segmenter_.PlaceCell(vobId, cellId, state.CurrentNav);
  if (state.CurrentNav.HighlightStatus() == 1 && context_.options.supMode != 0) {
    WriteHighlight();
  }
}

void TIFOData::PciStep(PackParseState& state) {
  navigationJustRead_ = true;
  segmenter_.PciStep(state.NavVobID, state.NavCellID, state.PreviousNav);
}

void TIFOData::TimesStep(PackParseState& state) {
  StillDurations* video = videoTimes_.Current();
  if (segmenter_.AngleLeftOut()) {
    // The packs of an angle that is not kept add nothing to the times of
    // the kept angle's video.
    state.VideoPtsSeen = false;
    navigationJustRead_ = false;
    return;
  }
  if (video == nullptr) {
    return;
  }
  const bool afterNavigation = navigationJustRead_;
  navigationJustRead_ = false;
  if (state.VideoPtsSeen) {
    video->Append(state.CurrentNav, segmenter_.CellID());
    state.VideoPtsSeen = false;
  } else if (afterNavigation) {
    // A VOBU without video lengthens the still before it. Only a
    // navigation pack can tell: inside a VOBU the navigation pack before
    // the current one belongs to the still before, not to this one.
    video->Widen(state.PreviousNav);
  }
}

void TIFOData::WriteHighlight() {
  const ConvertedPci& nav = state_->CurrentNav;
  const auto key = std::make_tuple(state_->NavVobID, state_->NavCellID,
                                   ByteReader(nav.HighlightStartPtm()).U32(),
                                   ByteReader(nav.HighlightEndPtm()).U32());
  if (!highlightKeys_.insert(key).second) {
    return;
  }
  HighlightSource source;
  source.file = StreamFilePath(context_.projectFolder, segmenter_.BaseName(), kHighlightSuffix);
  source.nav = nav;
  source.entryIndex = static_cast<int>(entryIndex_);
  source.vobId = state_->NavVobID;
  source.cellId = state_->NavCellID;
  source.navPackCount = state_->NavPackCount;
  source.palRate = frameRate_ == 25.0;
  context_.trackList.AppendHighlight(source);
}

}  // namespace tarvella

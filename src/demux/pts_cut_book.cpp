// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/pts_cut_book.h"

namespace tarvella {

namespace {

constexpr std::uint16_t kLastTableVobId = 999;

}  // namespace

// Resets all three records so nothing carries over from the previous pass. streams_ returns to
// every flag false.
void PtsCutBook::StartPass() {
  cuts_.clear();
  streams_ = {};
  firstAudioCells_.clear();
}

// The set holds each (vobId, kind, stream) once, so marking the same cut again has no effect.
void PtsCutBook::MarkCut(std::uint16_t vobId, AudioKind kind, int stream) {
  cuts_.emplace(vobId, kind, stream);
}

bool PtsCutBook::CutMade(std::uint16_t vobId, AudioKind kind, int stream) const {
  return cuts_.contains({vobId, kind, stream});
}

// A kind or stream out of range is ignored, and Deferred and WentBack then report false for it.
void PtsCutBook::NoteWentBack(AudioKind kind, int stream, bool deferred) {
  if (Valid(kind, stream)) {
    streams_[kind][static_cast<std::size_t>(stream)] = {.wentBack = true, .deferred = deferred};
  }
}

void PtsCutBook::NoteStayed(AudioKind kind, int stream) {
  if (Valid(kind, stream)) {
    // Resets both flags, so a stream that went back earlier no longer counts as deferred.
    streams_[kind][static_cast<std::size_t>(stream)] = {};
  }
}

bool PtsCutBook::Deferred(AudioKind kind, int stream) const {
  return Valid(kind, stream) && streams_[kind][static_cast<std::size_t>(stream)].deferred;
}

bool PtsCutBook::WentBack(AudioKind kind, int stream) const {
  return Valid(kind, stream) && streams_[kind][static_cast<std::size_t>(stream)].wentBack;
}

void PtsCutBook::MarkAudioPresent(std::uint16_t vobId, std::uint8_t cellId) {
  // Audio before the first navigation pack has VobID 0, which no disc uses.
  if (vobId >= 1 && vobId <= kLastTableVobId) {
    // try_emplace keeps the first CellID; later audio in the same VobID never replaces it.
    firstAudioCells_.try_emplace(vobId, cellId);
  }
}

// Returns nullopt when no audio was marked for the VobID, which includes every VobID outside
// 1-999.
std::optional<std::uint8_t> PtsCutBook::FirstAudioCell(std::uint16_t vobId) const {
  const auto found = firstAudioCells_.find(vobId);
  if (found == firstAudioCells_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace tarvella

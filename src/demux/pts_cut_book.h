// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "demux/audio_kind.h"

namespace tarvella {

// What the audio step of the PTS and Main modes remembers over one pass:
// which streams are cut already at the start of which VobID, which stream
// handed its last packet to the previous segment, and (Main mode) where
// each VobID's audio was first met.
class PtsCutBook {
 public:
  // Stream numbers within a kind: sub-stream (or stream id) minus the
  // kind's first one; LPCM has the most, 16.
  static constexpr int kStreamsPerKind = 16;

  void StartPass();

  // The stream's cut at the start of `vobId` is made: its packets go to
  // the segment's own files from now on.
  void MarkCut(std::uint16_t vobId, AudioKind kind, int stream);
  bool CutMade(std::uint16_t vobId, AudioKind kind, int stream) const;

  // The stream's last packet went to the previous segment as a whole, and
  // (`deferred`) because every frame of it still played before the cut.
  void NoteWentBack(AudioKind kind, int stream, bool deferred);
  // The stream's last packet went to the current segment.
  void NoteStayed(AudioKind kind, int stream);
  bool Deferred(AudioKind kind, int stream) const;
  bool WentBack(AudioKind kind, int stream) const;

  // The audio presence table of the Main mode: the CellID of the first
  // audio packet met in each VobID 1-999; VobIDs outside have no place.
  void MarkAudioPresent(std::uint16_t vobId, std::uint8_t cellId);
  std::optional<std::uint8_t> FirstAudioCell(std::uint16_t vobId) const;

 private:
  struct StreamState {
    bool wentBack = false;
    bool deferred = false;
  };

  static bool Valid(AudioKind kind, int stream) {
    return kind < kAudioKinds && stream >= 0 && stream < kStreamsPerKind;
  }

  std::set<std::tuple<std::uint16_t, int, int>> cuts_;
  std::array<std::array<StreamState, kStreamsPerKind>, kAudioKinds> streams_{};
  std::map<std::uint16_t, std::uint8_t> firstAudioCells_;
};

}  // namespace tarvella

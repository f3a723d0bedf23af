// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <filesystem>

#include "ifo/vob_domain.h"
#include "media/timecode.h"
#include "subpic/subpicture_effects.h"

namespace tarvella {

class TrackList;
struct TSubPictureItem;
struct UnitBitmapResult;

// What a subpicture item takes from its decoded unit, in the script's
// terms: colours and contrasts in the order E2, E1, P, Bg.
struct SubpictureUnitResult {
  TTimeCode endTime;
  bool forced = false;
  std::array<int, 4> colours{};    // palette index + 1: 1..16
  std::array<int, 4> contrasts{};  // percent: 0..100
  TFadeList fades;
  TScrollList scrolls;

  friend bool operator==(const SubpictureUnitResult&, const SubpictureUnitResult&) = default;
};

// A menu subpicture is always shown, whatever its unit says.
SubpictureUnitResult CorrectSubPicture(const UnitBitmapResult& decoded, VobDomain domain);

// CorrectSubPicture's copy into the item.
void ApplyUnitResult(TSubPictureItem& item, const SubpictureUnitResult& result);

// Keeps what the single-unit file `unitFile` decoded to on its item and on
// the track entries made of it, for the script. False when the
// demultiplexer never registered the file.
bool RecordSubpictureResult(TrackList& tracks, const std::filesystem::path& unitFile,
                            const UnitBitmapResult& decoded);

}  // namespace tarvella

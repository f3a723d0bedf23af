// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <string>

#include "media/timecode.h"
#include "tracks/highlight_record.h"

namespace tarvella {

// One highlight of a menu track: the record its ".hlt2" file held, and what
// binding it to the subpicture that draws its buttons gives it.
struct HighlightPlayItem {
  // What the track's menu shows first when the highlight starts: the first
  // button is selected (players do the same when the disc forces none) and
  // no button is activated by itself.
  static constexpr int kDefaultSelectedButton = 1;
  static constexpr int kDefaultActivatedButton = 0;

  HighlightRecord record;

  // Taken from the bound subpicture's entry.
  TTimeCode startTime;
  int dropType = 1;    // 0 drop frame, 1 non-drop frame
  int resolution = 0;  // 0 NTSC, 1 PAL
  TTimeCode duration;
  int selectedButton = 0;
  int activatedButton = 0;
  std::string subpictureName;
  bool bound = false;

  // The display modes of the two button groups, from the display category
  // of the menu's picture.
  std::array<int, 2> groupDisplayModes{};

  friend bool operator==(const HighlightPlayItem&, const HighlightPlayItem&) = default;
};

}  // namespace tarvella

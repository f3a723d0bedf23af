// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "subpic/subpicture_control_sequence.h"

namespace tarvella {

// A contrast that changes by the same step several times while a unit is
// shown: the authoring tool's fade.
struct TFadeEntry {
  std::uint32_t startMs = 0;
  std::uint32_t durationMs = 0;
  std::uint16_t startContrast = 0;  // contrast words, nibbles E2 E1 P Bg from the top
  std::uint16_t endContrast = 0;

  friend bool operator==(const TFadeEntry&, const TFadeEntry&) = default;
};

using TFadeList = std::vector<TFadeEntry>;

// Which edge of the display area moves, and where to: the bottom edge moving
// down reveals the picture (Down In), moving up hides it (Up Out); the top
// edge moving down hides it (Down Out), moving up reveals it (Up In).
enum class ScrollType : int { DownIn = 1, DownOut = 2, UpIn = 3, UpOut = 4 };

// A display area whose edge moves steadily while a unit is shown.
struct TScrollEntry {
  std::uint32_t startMs = 0;
  std::uint32_t durationMs = 0;
  ScrollType type = ScrollType::DownIn;
  std::uint16_t contrastWord = 0;

  friend bool operator==(const TScrollEntry&, const TScrollEntry&) = default;
};

using TScrollList = std::vector<TScrollEntry>;

// The fades among a unit's set-contrast commands, in command order: runs of
// at least four commands that change each contrast nibble by the same step.
TFadeList DetectFades(std::span<const SubpictureContrastChange> changes);

// The scrolls among a unit's set-display-area commands: runs of commands
// that keep moving the bottom edge, or the top edge, in one direction by two
// lines or more a step. Bottom-edge scrolls come first.
TScrollList DetectScrolls(std::span<const SubpictureAreaChange> changes);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/timecode.h"
#include "subpic/subpicture_decode_options.h"

namespace tarvella {

// The display area of a unit, 12-bit coordinates of the 720-wide plane,
// both corners inclusive.
struct SubpictureArea {
  std::uint32_t X1 = 0;
  std::uint32_t Y1 = 0;
  std::uint32_t X2 = 0;
  std::uint32_t Y2 = 0;

  friend bool operator==(const SubpictureArea&, const SubpictureArea&) = default;
};

// What one display control sequence leaves in force. Colour, area and pixel
// data offsets carry over from the previous sequence of the unit; the
// display state and the contrast are set afresh by each sequence.
struct SubpictureControlSequence {
  std::uint32_t delayMs = 0;
  std::uint16_t nextOffset = 0;
  std::uint16_t displayState = 1;  // 1 start display, 2 stop display
  std::uint16_t colourWord = 0;    // palette indices, nibbles E2 E1 P Bg from the top
  std::uint16_t contrastWord = kDefaultContrastWord;
  SubpictureArea area;
  std::uint16_t topFieldOffset = 0;
  std::uint16_t bottomFieldOffset = 0;

  static constexpr std::uint16_t kDefaultContrastWord = 0xFFF0;

  friend bool operator==(const SubpictureControlSequence&,
                         const SubpictureControlSequence&) = default;
};

// A set-contrast command, collected for fade detection.
struct SubpictureContrastChange {
  std::uint16_t contrastWord = 0;
  std::uint32_t timeMs = 0;

  friend bool operator==(const SubpictureContrastChange&,
                         const SubpictureContrastChange&) = default;
};

// A set-display-area command, collected for scroll detection, with the
// contrast in force when it was read.
struct SubpictureAreaChange {
  SubpictureArea area;
  std::uint16_t contrastWord = 0;
  std::uint32_t timeMs = 0;

  friend bool operator==(const SubpictureAreaChange&, const SubpictureAreaChange&) = default;
};

// Everything the control sequences of one unit say.
struct SubpictureControlTable {
  std::vector<SubpictureControlSequence> sequences;  // at most kMaxSequences
  TTimeCode endTime;                                 // of the last stop-display command
  bool forced = false;                               // a forced-start command was seen
  std::vector<SubpictureContrastChange> contrastChanges;
  std::vector<SubpictureAreaChange> areaChanges;
  // Why the walk stopped early; empty for a sound unit.
  std::string damage;

  static constexpr std::size_t kMaxSequences = 4096;
};

// Walks the control sequences of `unit` (its bytes up to the unit size)
// from `firstOffset`. The walk ends at the sequence that points to itself or
// back, at a next offset outside the unit, at a command whose operand does
// not fit, or after kMaxSequences sequences.
SubpictureControlTable ReadControlSequences(std::span<const std::uint8_t> unit,
                                            std::uint16_t firstOffset,
                                            const SubpictureDecodeOptions& options);

}  // namespace tarvella

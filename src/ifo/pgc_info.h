// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ifo/stream_numbers.h"
#include "media/timecode.h"

namespace tarvella {

// One navigation command of a program chain, eight bytes kept as found.
using NavigationCommand = std::array<std::uint8_t, 8>;

// The commands a program chain runs before it plays, after it played, and
// from its cells.
struct PgcCommandTable {
  std::uint16_t preCount = 0;
  std::uint16_t postCount = 0;
  std::uint16_t cellCount = 0;
  std::vector<NavigationCommand> pre;
  std::vector<NavigationCommand> post;
  std::vector<NavigationCommand> cell;
};

// How one cell of a program chain plays (24 bytes on the disc).
struct CellPlayback {
  // Block mode and type, seamless, interleaved, STC discontinuity, seamless
  // angle and restriction flags; still time; cell command number.
  std::array<std::uint8_t, 4> category{};
  TTimeCode playbackTime;
  std::uint32_t firstVobuStartSector = 0;
  std::uint32_t firstIlvuEndSector = 0;
  std::uint32_t lastVobuStartSector = 0;
  std::uint32_t lastVobuEndSector = 0;

  // 0 not in a block, 1 first, 2 inside, 3 last cell of an angle block.
  int BlockMode() const { return category[0] >> 6; }
  // 0 no block, 1 angle block.
  int BlockType() const { return (category[0] >> 4) & 0x03; }
  bool Seamless() const { return (category[0] & 0x08) != 0; }
  bool Interleaved() const { return (category[0] & 0x04) != 0; }
  bool StcDiscontinuity() const { return (category[0] & 0x02) != 0; }
  bool SeamlessAngle() const { return (category[0] & 0x01) != 0; }
  bool VobuStill() const { return (category[1] & 0x40) != 0; }
  bool Restricted() const { return (category[1] & 0x20) != 0; }
  // Seconds, 255 for an infinite still.
  std::uint8_t StillTime() const { return category[2]; }
  std::uint8_t CommandNumber() const { return category[3]; }
};

// Which VOB cell a program chain cell plays.
struct CellPosition {
  std::uint16_t vobId = 0;
  std::uint8_t reserved = 0;
  std::uint8_t cellId = 0;
};

// One palette entry of a program chain: 0, Y, Cr, Cb.
using PaletteEntry = std::array<std::uint8_t, 4>;

inline constexpr int kPgcAudioStreams = 8;
inline constexpr int kPgcSubpictureStreams = 32;

// One program chain. The program map and both cell lists always hold as
// many entries as the chain's own counts say: a sub-table that is absent (or
// could not be read) leaves its entries at zero, so cells and programs can
// be looked up by number without further checks.
struct PgcInfo {
  std::array<std::uint8_t, 2> reserved{};
  std::uint8_t numberOfPrograms = 0;
  std::uint8_t numberOfCells = 0;
  TTimeCode playbackTime;
  std::uint32_t prohibitedUserOperations = 0;
  std::array<std::uint16_t, kPgcAudioStreams> audioStreamControl{};
  std::array<std::uint32_t, kPgcSubpictureStreams> subpictureStreamControl{};
  std::uint16_t nextPgcNumber = 0;
  std::uint16_t previousPgcNumber = 0;
  std::uint16_t goUpPgcNumber = 0;
  std::uint8_t stillTime = 0;
  std::uint8_t playbackMode = 0;
  std::array<PaletteEntry, 16> palette{};
  std::uint16_t commandTableOffset = 0;
  std::uint16_t programMapOffset = 0;
  std::uint16_t cellPlaybackOffset = 0;
  std::uint16_t cellPositionOffset = 0;

  PgcCommandTable commands;              // empty when the offset is 0
  std::vector<std::uint8_t> programMap;  // entry cell number of each program
  std::vector<CellPlayback> cellPlayback;
  std::vector<CellPosition> cellPosition;

  // The control bytes of subpicture stream `stream` (1 to 32) in disc order
  // (4:3, wide, letterbox, pan-scan); zeros for a number out of range.
  SubpictureControlBytes SubpictureControl(int stream) const {
    if (stream < 1 || stream > kPgcSubpictureStreams) {
      return {};
    }
    return SplitSubpictureControl(subpictureStreamControl[static_cast<std::size_t>(stream - 1)]);
  }

  // The control word of audio stream `stream` (1 to 8); 0 (unused) for a
  // number out of range.
  std::uint16_t AudioControl(int stream) const {
    if (stream < 1 || stream > kPgcAudioStreams) {
      return 0;
    }
    return audioStreamControl[static_cast<std::size_t>(stream - 1)];
  }
};

}  // namespace tarvella

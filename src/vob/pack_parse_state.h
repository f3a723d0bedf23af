// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "media/timecode.h"
#include "vob/nav_pack.h"

namespace tarvella {

// What pack parsing learns about the program stream as it goes: the time
// stamps of the last packets and the navigation data of the last navigation
// packs. It lives for one pass (one IFO entry and one domain); the VOB files
// of the pass follow each other without resetting it. The demultiplexer
// reads it and may change it (it clears VideoPtsSeen once it has used it,
// and copies CurrentNav over PreviousNav at the end of each VOB file).
struct PackParseState {
  // PTS of the last PES packet that carried one.
  double PacketPtsMs = 0.0;
  std::uint32_t PacketPts32 = 0;  // low 32 bits of the 90 kHz value
  // PTS of the last video packet that carried one, and whether one came since
  // the demultiplexer last cleared the flag.
  double LastVideoPtsMs = 0.0;
  bool VideoPtsSeen = false;

  // From the last DSI, and the values before it.
  std::uint16_t NavVobID = 0;
  std::uint8_t NavCellID = 0;
  std::uint16_t PrevNavVobID = 0;
  std::uint8_t PrevNavCellID = 0;
  TTimeCode NavCellElapsed;  // C_ELTM
  // Every non-zero VobID a DSI named, in order of first appearance.
  std::vector<std::uint16_t> SeenVobIDs;
  // Navigation (private stream 2) packets read in this pass.
  std::uint64_t NavPackCount = 0;

  // The last two PCIs, converted.
  ConvertedPci CurrentNav;
  ConvertedPci PreviousNav;

  // Packs read before the current one in this pass.
  std::uint64_t PackNumber = 0;
};

}  // namespace tarvella

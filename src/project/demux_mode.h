// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// How the demultiplexer cuts a domain into segments, and so how its files
// and tracks are named: by CellID, by VobID, by the title set's main
// program chain, by VobID after presetting the Main mode boxes (Auto Main),
// or by presentation time.
enum class DemuxMode { CellId, VobId, Main, AutoMain, Pts };

// Every cell is a segment of its own; every other mode keeps the cells of a
// VobID together under one name.
constexpr bool CutsEveryCell(DemuxMode mode) {
  return mode == DemuxMode::CellId;
}

// Auto Main detection only presets the Main mode boxes of the VTS list; the
// demultiplexer then works as in VobID mode.
constexpr DemuxMode WorkingMode(DemuxMode mode) {
  return mode == DemuxMode::AutoMain ? DemuxMode::VobId : mode;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace tarvella::testing {

// One VobID of an angle block: the angle it is and whether changing to it is
// seamless.
struct AngleBlockVob {
  int vobId = 0;
  int angle = 0;
  bool seamless = false;
  friend bool operator==(const AngleBlockVob&, const AngleBlockVob&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const AngleBlockVob& vob) {
  return out << "(v" << vob.vobId << " angle " << vob.angle
             << (vob.seamless ? " seamless)" : " non-seamless)");
}

// The angle blocks of a title set's program chains as libdvdread reads
// them, in the order the chains first play their VobIDs: the angle is the
// cell's place in its block (block mode first, middle, last), the seamless
// flag the cell's seamless angle change flag. The first navigation pack of
// every angle cell, read with navRead_DSI, must agree: it carries seamless
// angle pointers exactly when the flag is set. Fails the current test when
// the disc cannot be read.
std::vector<AngleBlockVob> ReadAngleBlocksWithLibdvdread(const std::filesystem::path& videoTs,
                                                         int titleSet);

}  // namespace tarvella::testing

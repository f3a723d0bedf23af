// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "ifo/pgc_info.h"

namespace tarvella {

struct RgbColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

using RgbPalette = std::array<RgbColour, 16>;

// The colours subpictures get before a disc says otherwise.
const RgbPalette& DefaultSubpicturePalette();

// A converted colour component cleaned up to the values authoring tools put
// into palettes: out of range clamps, and values close to 0, 64, 128, 192
// and 255 snap onto them.
std::uint8_t SnapColourComponent(long value);

// A program chain's palette (0, Y, Cr, Cb per entry) as RGB. An entry that
// is all zero is unused: it keeps the colour `current` has at that index.
RgbPalette ConvertPgcPalette(const std::array<PaletteEntry, 16>& pgcPalette,
                             const RgbPalette& current);

struct IfoSet;

// The palette of the loaded disc: the default, replaced in turn by the
// palette of the first menu of every title-set menu language unit that has
// one; the last such unit wins.
RgbPalette CurrentPaletteOf(const IfoSet& set);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/subpicture_palette.h"

#include <cmath>
#include <cstdlib>

#include "ifo/ifo_entry.h"

namespace tarvella {

namespace {

// The conversion divides by 32631 = 255 * 127.96: studio-range Y (16-235)
// and chroma to full-range RGB. The 0.53 leans the rounding upwards.
long ConvertComponent(double numerator) {
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<long>(std::nearbyint(numerator * 255.0 / 32631.0 + 0.53));
}

// Inclusive on both sides: Near(253, 255, 3) holds, Near(251, 255, 3) does not.
bool Near(long value, long target, long distance) {
  return std::labs(value - target) <= distance;
}

}  // namespace

// Built once on the first call and shared by reference; callers that change colours work on a
// copy, as CurrentPaletteOf does.
const RgbPalette& DefaultSubpicturePalette() {
  static const RgbPalette kDefault = {{{0, 0, 255},
                                       {255, 0, 0},
                                       {0, 0, 0},
                                       {255, 255, 255},
                                       {0, 255, 0},
                                       {255, 0, 255},
                                       {255, 255, 0},
                                       {0, 255, 255},
                                       {125, 125, 125},
                                       {225, 225, 225},
                                       {125, 0, 0},
                                       {0, 125, 0},
                                       {0, 0, 125},
                                       {222, 0, 255},
                                       {222, 125, 0},
                                       {125, 0, 125}}};
  return kDefault;
}

// The order matters: clamping comes first, then a tolerance of 3 around 255, then 2 around 192,
// 128 and 64, then 0 and 1 become 0. Examples: 253 gives 255, 130 gives 128, 131 stays 131, 1
// gives 0 and 2 stays 2.
std::uint8_t SnapColourComponent(long value) {
  if (value > 255) {
    return 255;
  }
  if (value < 0) {
    return 0;
  }
  if (Near(value, 255, 3)) {
    return 255;
  }
  // The targets are 64 apart, so at most one can match; both 126 and 130 give 128.
  for (const long target : {192L, 128L, 64L}) {
    if (Near(value, target, 2)) {
      return static_cast<std::uint8_t>(target);
    }
  }
  if (value <= 1) {
    return 0;
  }
  return static_cast<std::uint8_t>(value);
}

RgbPalette ConvertPgcPalette(const std::array<PaletteEntry, 16>& pgcPalette,
                             const RgbPalette& current) {
  // Starting from a copy of `current` is what lets skipped entries keep their colours.
  RgbPalette result = current;
  for (std::size_t i = 0; i < pgcPalette.size(); ++i) {
    const double y = pgcPalette[i][1];
    const double cr = pgcPalette[i][2];
    const double cb = pgcPalette[i][3];
    // Only Y, Cr and Cb decide whether an entry is unused; element 0 of the entry is never read.
    if (y == 0 && cr == 0 && cb == 0) {
      continue;
    }
    // Integer-scaled conversion with chroma centred on 128. Example: Y=235 with Cr=Cb=128 gives
    // luma 32631, so ConvertComponent yields 255.53, which rounds to 256 and SnapColourComponent
    // clamps to 255. Y=16 gives luma 0, so 0.53 rounds to 1, which snaps to 0.
    const double luma = 149 * y - 2384;
    result[i].red = SnapColourComponent(ConvertComponent(luma + 204 * (cr - 128)));
    result[i].green =
        SnapColourComponent(ConvertComponent(luma - 50 * (cb - 128) - 104 * (cr - 128)));
    result[i].blue = SnapColourComponent(ConvertComponent(luma + 258 * (cb - 128)));
  }
  return result;
}

// Entry 0 of the set is skipped. Each later entry's title-set menu units are visited in order, and
// each converted palette lies on top of the running result. An all-zero entry in a later palette
// therefore falls through to an earlier palette or to the default.
RgbPalette CurrentPaletteOf(const IfoSet& set) {
  RgbPalette palette = DefaultSubpicturePalette();
  for (std::size_t k = 1; k < set.entries.size(); ++k) {
    for (const MenuLanguageUnit& unit : set.entries[k].vts.menus.units) {
      if (!unit.pgcs.empty()) {
        palette = ConvertPgcPalette(unit.pgcs.front().pgc.palette, palette);
      }
    }
  }
  return palette;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace tarvella {

// The settings the unit decoder reads.
struct SubpictureDecodeOptions {
  // Contrasts (0..15) every set-contrast command yields while fades are not
  // parsed.
  int contrastE2 = 15;
  int contrastE1 = 15;
  int contrastP = 15;
  int contrastBg = 0;
  // Collect contrast and display-area changes for effect detection.
  bool parseFade = false;
  bool parseScroll = false;
  // The default frame rate of the disc.
  double frameRate = 25.0;

  std::uint16_t OptionContrastWord() const {
    return static_cast<std::uint16_t>((contrastE2 & 0xF) << 12 | (contrastE1 & 0xF) << 8 |
                                      (contrastP & 0xF) << 4 | (contrastBg & 0xF));
  }
};

}  // namespace tarvella

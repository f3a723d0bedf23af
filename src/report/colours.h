// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace tarvella {

// Colours are Windows colour values 0x00BBGGRR: stored settings and log
// files carry them in this form.
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kDarkBlue = 0x640000;
inline constexpr Colour kGreen = 0x008000;
inline constexpr Colour kRed = 0x0000FF;
inline constexpr Colour kBlue = 0xFF0000;
inline constexpr Colour kNavy = 0x800000;
inline constexpr Colour kTeal = 0x808000;
inline constexpr Colour kYellow = 0x00FFFF;
}  // namespace colours

}  // namespace tarvella

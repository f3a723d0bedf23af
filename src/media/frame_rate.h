// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace tarvella {

// The three rates the system knows. A disc is PAL (25) or NTSC (29.97); 30 is
// the rate of non-drop time code written for NTSC durations.
inline constexpr double kPalFrameRate = 25.0;
inline constexpr double kNtscFrameRate = 29.97;
inline constexpr double kNonDropFrameRate = 30.0;

// The frame rate of the loaded disc, used wherever a time code travels
// without its rate. Loading the IFO files sets it to 25 or 29.97; it starts
// at 29.97. Tests that change it must put the old value back.
double DefaultFrameRate();
void SetDefaultFrameRate(double rate);

// The default frame rate a disc gets from the first byte of the video attributes of its first IFO
// file: 25 when the video standard bits (mask 0x30) mark anything but NTSC, otherwise 29.97. A disc
// never gets 30.
double DiscFrameRate(std::uint8_t firstVideoAttributeByte);

// The rate tests are deliberately different from one function to the next
// (see the time code functions); these name the common ones. They compare
// reals exactly and never convert the rate to an integer, so any rate,
// however odd, is safe to pass.

// 29.97 and anything else whose integer part is 29.
bool IsNtscRate(double rate);
// Exactly 25.
bool IsPalRate(double rate);
// The rates counted in 30-frame time code seconds: integer part 29 or 30.
bool IsThirtyFrameFamily(double rate);

}  // namespace tarvella

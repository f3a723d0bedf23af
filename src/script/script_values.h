// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/timecode.h"

namespace tarvella {

// How the script and the rest of the program write values.

// The six ways a flag is written: 0 "True"/"False", 1 "Yes"/"No" (the
// script's), 2 "TRUE"/"FALSE", 3 "YES"/"NO", 4 "Permitted"/"Prohibited",
// 5 "1"/"0". Any other style writes the script's.
enum class FlagStyle {
  TrueFalse = 0,
  YesNo = 1,
  UpperTrueFalse = 2,
  UpperYesNo = 3,
  Permission = 4,
  Digit = 5
};
std::string_view FlagText(bool flag, FlagStyle style = FlagStyle::YesNo);
std::string_view FlagText(bool flag, int style);

// Decimal, no leading zeros, "-" before a negative number.
std::string IntegerText(std::int64_t value);

// HH:MM:SS, then ";" at exactly 25 frames per second (the default rate)
// and ":" at any other rate, then FF.
std::string TimeText(TTimeCode time);

// 0 "NTSC", 1 "PAL"; anything else empty.
std::string_view ResolutionText(int resolution);
// The same codes as frame rates: 0 "30 fps", 1 "25 fps"; anything else
// empty.
std::string_view FrameRateText(int resolution);
// 0 "Drop frame", 1 "Non-drop frame"; anything else empty.
std::string_view DropTypeText(int dropType);
// 0 "Constant", 1 "Variable"; anything else empty.
std::string_view BitrateTypeText(int bitrateType);
// The frame size of a picture size code, taken modulo 128; an unknown code
// gives "720 x 480".
std::string_view PictureSizeText(int sizeCode);
// 1 "menu"; anything else empty.
std::string_view SubPictureTypeText(int type);
// 1 "Image"; anything else empty.
std::string_view ImageTypeText(int imageType);

// The number with leading zeros up to `width` digits; a longer number is
// written in full.
std::string ZeroPadded(std::int64_t value, int width);
// The last `length` characters of the text with "..." in front; a text no
// longer than that is returned as it is.
std::string LeftShortened(std::string_view text, std::size_t length);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "media/timecode.h"

namespace tarvella {

// HH:MM:SS.FF, each field at least two digits: 01:02:03.04.
std::string TimeCodeToText(TTimeCode time);

// The text with its rate: "00:10:00.00 (25 fps)". Any rate that is neither
// 25 nor 29.xx prints as 30 fps.
std::string TimeCodeToRateText(TTimeCode time, double rate);
// The same at the default frame rate of the disc.
std::string TimeCodeToRateText(TTimeCode time);

// HH:MM:SS, the separator, FF.
std::string TimeCodeToSepText(TTimeCode time, char separator);

// The form the authoring script wants: frames after ';' on a PAL disc and
// after ':' otherwise, e.g. 00:01:05;12.
std::string TimeCodeToScriptText(TTimeCode time);

}  // namespace tarvella

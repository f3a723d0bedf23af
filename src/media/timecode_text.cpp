// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/timecode_text.h"

#include <fmt/format.h>

#include "media/frame_rate.h"

namespace tarvella {

namespace {

const char* RateSuffix(double rate) {
  if (IsNtscRate(rate)) {
    return "29.97 fps)";
  }
  if (IsPalRate(rate)) {
    return "25 fps)";
  }
  return "30 fps)";
}

}  // namespace

std::string TimeCodeToSepText(TTimeCode time, char separator) {
  return fmt::format("{:02}:{:02}:{:02}{}{:02}", unsigned{time.Hours}, unsigned{time.Minutes},
                     unsigned{time.Seconds}, separator, unsigned{time.Frames});
}

std::string TimeCodeToText(TTimeCode time) {
  return TimeCodeToSepText(time, '.');
}

std::string TimeCodeToRateText(TTimeCode time, double rate) {
  return TimeCodeToText(time) + " (" + RateSuffix(rate);
}

std::string TimeCodeToRateText(TTimeCode time) {
  return TimeCodeToRateText(time, DefaultFrameRate());
}

std::string TimeCodeToScriptText(TTimeCode time) {
  return TimeCodeToSepText(time, IsPalRate(DefaultFrameRate()) ? ';' : ':');
}

}  // namespace tarvella

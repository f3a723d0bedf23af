// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_time.h"

#include <cmath>

namespace tarvella {

TTimeCode SubpictureMsToTimeCode(std::uint32_t ms, double rate) {
  TTimeCode time;
  time.Hours = static_cast<std::uint8_t>(ms / 3'600'000u);
  time.Minutes = static_cast<std::uint8_t>(ms / 60'000u % 60u);
  time.Seconds = static_cast<std::uint8_t>(ms / 1000u % 60u);
  // A rate of zero or below counts 40 ms frames against a nominal 25.
  const double frameMs = rate > 0.0 ? 1000.0 / rate : 40.0;
  // Ties to even, the processor's rounding, as elsewhere in the time codes.
  const double frames = std::nearbyint(static_cast<double>(ms % 1000u) / frameMs);
  const double nominal = std::nearbyint(rate > 0.0 ? rate : 25.0);
  // At rate 25 and 1990 ms, 990 / 40 = 24.75 rounds to 25, which reaches the nominal rate. Frames
  // is then set to 24 and one frame is added, so the time moves to the next second.
  if (frames >= nominal) {
    time.Frames = static_cast<std::uint8_t>(nominal - 1.0);
    IncTimeCode(time, rate > 0.0 ? rate : 25.0);
    return time;
  }
  time.Frames = static_cast<std::uint8_t>(frames);
  return time;
}

}  // namespace tarvella

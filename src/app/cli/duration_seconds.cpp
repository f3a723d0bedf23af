// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/duration_seconds.h"

#include <cmath>

namespace tarvella {

namespace {

// Rounds to three decimals: 1.23456 becomes 1.235.
double ToMilliseconds(double seconds) {
  return std::round(seconds * 1000.0) / 1000.0;
}

}  // namespace

double TimeCodeSeconds(TTimeCode time, double frameRate) {
  const double whole = time.Hours * 3600.0 + time.Minutes * 60.0 + time.Seconds;
  // 00:01:30 plus 12 frames at 25 gives 90 + 12/25 = 90.48. A rate of zero or less drops the
  // frames.
  return ToMilliseconds(frameRate > 0 ? whole + time.Frames / frameRate : whole);
}

double CountSeconds(std::uint64_t count, double perSecond) {
  return perSecond > 0 ? ToMilliseconds(static_cast<double>(count) / perSecond) : 0.0;
}

}  // namespace tarvella

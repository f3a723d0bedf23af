// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "media/timecode.h"

namespace tarvella {

// Durations as the JSON reports give them beside their time-code text:
// seconds to the millisecond.

// A DVD playback time at the disc's rate (25 or 29.97): its whole seconds
// plus its frames at that rate, the way DVD players and libdvdread's tools
// count it.
double TimeCodeSeconds(TTimeCode time, double frameRate);

// `count` units (samples, frames) at `perSecond`; 0 for no rate.
double CountSeconds(std::uint64_t count, double perSecond);

}  // namespace tarvella

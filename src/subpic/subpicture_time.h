// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "media/timecode.h"

namespace tarvella {

// A subpicture delay in milliseconds to a time code at `rate`. Unlike the
// general MsToTimeCode, frames that round up to the nominal rate carry into
// the seconds, and real seconds are kept at 29.97 (the caller has already
// shortened the delay). A rate of 0 counts 40 ms frames.
TTimeCode SubpictureMsToTimeCode(std::uint32_t ms, double rate);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "media/timecode.h"

namespace tarvella {

// Subpicture times counted in whole frames of their time code: 25 a second
// on a PAL disc, 30 on an NTSC one, whose time codes run at 30 frames.
class SubpictureFrameClock {
 public:
  explicit SubpictureFrameClock(double frameRate) : rate_(std::nearbyint(frameRate)) {}

  std::int64_t Count(TTimeCode time) const { return TimeCodeToFrames(time, rate_); }

  TTimeCode Time(std::int64_t frames) const {
    constexpr std::int64_t kMost = std::numeric_limits<std::uint32_t>::max();
    return FramesToTimeCode(static_cast<std::uint32_t>(std::clamp<std::int64_t>(frames, 0, kMost)),
                            rate_);
  }

  // A time span of at least one frame: one worked out from times in the
  // wrong order, or shortened below zero, would otherwise be empty or wrap
  // to hours.
  TTimeCode Span(std::int64_t frames) const { return Time(std::max<std::int64_t>(frames, 1)); }

 private:
  double rate_;
};

}  // namespace tarvella

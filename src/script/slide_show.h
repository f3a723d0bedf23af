// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/timecode.h"

namespace tarvella {

// One still of a slide show: its piece of the slide show's video file and
// when the slide show's track shows it.
struct SlideShowStill {
  std::string name;     // the piece's item name
  TTimeCode startTime;  // the sum of the durations of the stills before it
  TTimeCode duration;
  std::uint32_t cellId = 0;

  friend bool operator==(const SlideShowStill&, const SlideShowStill&) = default;
};

// A video file of single-picture sequences that was cut into one still per
// picture, and the track that plays them in turn.
struct SlideShow {
  std::string trackName;
  std::vector<SlideShowStill> stills;

  friend bool operator==(const SlideShow&, const SlideShow&) = default;
};

}  // namespace tarvella

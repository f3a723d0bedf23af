// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "subpic/subpicture_stream_list.h"
#include "tracks/track_list.h"

namespace tarvella {

// What the disc says about how a track's picture and subpictures are shown:
// the display category of its domain (1 wide with letterbox only, 2 4:3,
// 3 pan-scan only, 4 pan-scan and letterbox) and the sub-streams its
// program chains use, with their display modes and labels.
struct TrackDisplayInfo {
  int category = 0;
  SubpictureStreamList streams;
};

// "Only Letterbox", "Only Panscan", "Both Panscan and Letterbox" or
// "Not Specified".
std::string_view TrackDisplayText(int category);

// "Wide", "Letter" and "Pan" joined with "/" for the modes the sub-stream
// serves, or "Normal" when it serves none.
std::string StreamDisplayText(const SubpictureStreamEntry& entry);

// Sets the display texts of the track and of its subpicture streams, gives
// a stream without description the label of its sub-stream, and sets the
// display modes of the button groups of the track's highlights.
void SetDisplayTexts(Track& track, const TrackDisplayInfo& info);

}  // namespace tarvella

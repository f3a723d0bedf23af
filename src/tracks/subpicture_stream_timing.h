// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "media/timecode.h"
#include "report/log_sink.h"
#include "tracks/track_list.h"

namespace tarvella {

// Where a track lies on its own timeline, the one the start times of its
// subpicture entries count on. `end` is where the track stops: the last
// entry of a stream is shown up to it. `start` is where the track begins
// in the authored title: every entry is moved by it, and an entry that
// starts with its track is put at it. The caller works both out from the
// track's scenes and video.
struct TrackTiming {
  TTimeCode start;
  TTimeCode end;
};

// CorrectStreamTiming: gives every entry of every subpicture stream of
// `track` its final start and duration. A unit without a stop time is
// shown until the next one (the last until the track ends); a unit with one
// keeps it, one frame longer, and its item writes the stop. Entries are
// then moved onto the title's timeline, and two entries at the same start,
// or one running into the next, are corrected with a red log line naming
// both. Every duration and end worked out is at least one frame.
// `frameRate` is the disc's default rate; times are counted in its time
// code frames (30 a second on an NTSC disc).
void CorrectStreamTiming(Track& track, SubpictureItemList& items, const TrackTiming& timing,
                         double frameRate, LogSink& log);

// The last frame an entry is shown: start + duration - 1 frame, never
// before its start.
TTimeCode SubpictureEntryLastFrame(const SubpictureTrackEntry& entry, double frameRate);

}  // namespace tarvella

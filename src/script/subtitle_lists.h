// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "project/output_failures.h"
#include "tracks/track_list.h"

namespace tarvella {

// WriteSubtitleLists: one subtitle list (".sst"), as the authoring program
// imports it, for every subpicture stream with entries of every title
// track. A list lies next to the bitmaps of its stream and is named after
// the first of them without its "_nnnn.bmp" counter. Entries whose item is
// missing are left out; a stream whose first entry has none gets no list.
// Times are written at `frameRate`, the disc's default rate. A list that
// cannot be written is reported to `failures`; the result is false then.
bool WriteSubtitleLists(const TrackList& tracks, double frameRate, OutputFailures& failures);

}  // namespace tarvella

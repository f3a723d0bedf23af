// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "ifo/ifo_entry.h"
#include "tracks/track_display_texts.h"
#include "tracks/track_list.h"

namespace tarvella {

class Engine;
struct RunData;

// How the disc shows a track's picture and subpictures: the display
// category of the track's domain in its IFO entry, and the sub-streams of
// the menu program chain that plays the track or, for a title track, of the
// whole title set. A track whose IFO entry the disc does not hold gets no
// category and no streams.
TrackDisplayInfo DisplayInfoOf(const IfoSet& ifo, const Track& track);

// Makes the tracks of a demultiplexed run ready for the script: every menu
// highlight is loaded from its file (which is then deleted) and bound to
// the subpicture that draws its buttons, the display texts are set, and
// with PaletteOne each title track keeps its most used palette.
void PrepareTrackHighlights(Engine& engine, RunData& run);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tracks/track_list.h"

namespace tarvella {

// With `paletteOne` set, every scene of a title track is given the palette
// its scenes use most (of equally used ones, the first of the run's
// palette list), so the track is shown with one palette throughout. Menu
// tracks keep a palette per scene.
void ApplyScenePaletteRule(Track& track, bool paletteOne);

}  // namespace tarvella

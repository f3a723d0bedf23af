// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

class Engine;
struct RunData;

// What the tracks' subpictures need before a script is written: every
// subpicture stream of every track gets its final timing (and, with
// SubStrBlankBmpInsert, stand-ins for the scenes it shows nothing in), the
// menu highlights are loaded and bound to their subpictures, and every
// subtitle stream of the titles gets its subtitle list beside its bitmaps.
void PrepareTrackSubpictures(Engine& engine, RunData& run);

}  // namespace tarvella

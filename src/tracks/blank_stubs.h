// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "media/timecode.h"
#include "tracks/track_list.h"

namespace tarvella {

// A stand-in subpicture for the scenes where a title's subtitle stream
// shows nothing: Scenarist then finds a subpicture at the start of every
// scene of every stream. Its bitmap is written with the script.
struct BlankEntry {
  std::string name;  // "BlankBmp_" + n
  TTimeCode endTime;
  bool forced = true;
  bool displayStop = false;

  friend bool operator==(const BlankEntry&, const BlankEntry&) = default;
};

// InsertBlankStubs: gives every subpicture stream of a title track that has
// entries a stub entry at the start of each scene where none of its
// entries starts (compared in frames). The stubs of one track share one
// blank entry appended to `blanks`, which takes the forced and display stop
// flags of a real subpicture of another stream starting with a stub. The
// scenes end where the next begins, the last at `trackEnd`. One pass: a
// stub is never looked for again. Returns how many stubs were inserted.
int InsertBlankStubs(Track& track, const SubpictureItemList& items, std::vector<BlankEntry>& blanks,
                     TTimeCode trackEnd, double frameRate);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "media/timecode.h"
#include "tracks/subpicture_item.h"
#include "tracks/track_list.h"

namespace tarvella {

// Where AddToSubPictureStream puts an item: the sub-stream it came from and,
// for menu tracks, the key of the stream that takes it.
struct SubpictureStreamSlot {
  int subStream = 0x20;
  int streamKey = 1;
  // Name the stream's display mode after its key: "Wide" for an odd key,
  // "Pan" for an even one.
  bool setDisplayText = false;
};

// The stream of `track` that takes items of `slot`: a title track's by its
// position (sub-stream - 32), a menu track's by key, made when missing. A
// stream without entries takes its key, sub-stream and description from
// the item.
TrackSubpictureStream& PrepareSubpictureStream(Track& track, const TSubPictureItem& item,
                                               const SubpictureStreamSlot& slot);

// The track entry of an item shown from `start`.
SubpictureTrackEntry MakeSubpictureTrackEntry(const TSubPictureItem& item, TTimeCode start);

// AddToSubPictureStream: appends the item's entry to its stream of `track`.
void AddToSubPictureStream(Track& track, const TSubPictureItem& item, TTimeCode start,
                           const SubpictureStreamSlot& slot);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "script/data_items.h"
#include "script/file_strings.h"
#include "script/item_lines.h"

namespace tarvella {

// "Item=Video" and its block at `depth`: what the authoring program needs to
// import an encoded video file, and in 2.X its empty chapter list.
void WriteVideoItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TVideoItem& item);

// "Item=Encoded Still" and its block at `depth`: the video lines up to the
// bit rates, always with the TV system, shown from 00:00:00:00 for ten
// seconds.
void WriteStillItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TVideoItem& item);

// The last frame of a still's ten seconds at `frameRate`: 00:00:09 and
// frame 24 at 25, 29 at 29.97.
TTimeCode StillEndTime(double frameRate);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "script/file_strings.h"
#include "script/item_lines.h"
#include "tracks/subpicture_item.h"

namespace tarvella {

// "Item=Sub-Picture" and its block at `depth`: the bitmap, how its key
// colours convert, and its display control stream (the display start, the
// fades and scrolls found in the unit, and for a stand-in its display
// stop).
void WriteSubPictureItem(TFileStrings& writer, int depth, const ItemStyle& style,
                         const TSubPictureItem& item);

// Where a fade or scroll starts: `ms` at `frameRate`, never before the first
// frame, which belongs to the display start.
TTimeCode EffectStartTime(std::uint32_t ms, double frameRate);

// A contrast nibble (0..15) in percent.
int ContrastPercent(int nibble);

}  // namespace tarvella

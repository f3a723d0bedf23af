// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "script/data_items.h"
#include "script/file_strings.h"
#include "script/item_lines.h"

namespace tarvella {

// "Item=" + the type text + " Audio" ("Item=AC3 Audio", "Item=Pcm Audio" ...)
// and its block at `depth`: the lines every audio file has, then those of
// its format.
void WriteAudioItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TAudioItem& item);

}  // namespace tarvella

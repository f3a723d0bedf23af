// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <vector>

#include "report/colours.h"
#include "report/log_sink.h"
#include "script/file_strings.h"
#include "script/item_lines.h"
#include "tracks/blank_stubs.h"
#include "tracks/subpicture_item.h"

namespace tarvella {

// The one bitmap every stand-in shows: Blank\Blank.bmp in the project folder.
std::filesystem::path BlankBitmapFile(const std::filesystem::path& projectFolder);

// The stand-in subpicture of `entry` (the `number`th of the run): a full
// frame of the disc's TV system in the title domain, shown until its end
// time with its forced and display stop flags.
TSubPictureItem BlankStubItem(const BlankEntry& entry, int number,
                              const std::filesystem::path& bitmap, double frameRate);

// WriteBlankFolder: the data folder "Blank" at `depth` with one stand-in
// item per blank entry, and the bitmap they show, filled with `colour` and
// RLE8-compressed; the blank list is then empty. Nothing for an empty list.
// False when the bitmap could not be written (the items are listed all the
// same, and a warning names the file).
bool WriteBlankFolder(TFileStrings& writer, int depth, const ItemStyle& style,
                      std::vector<BlankEntry>& blanks, Colour colour, LogSink& log);

}  // namespace tarvella

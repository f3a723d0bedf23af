// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "media/timecode.h"
#include "script/file_strings.h"

namespace tarvella {

// How the items of one script are written: for which version of the
// authoring program, at the disc's frame rate, and where the authoring
// program (on Windows) finds the project's files.
struct ItemStyle {
  int scenaristVersion = 2;
  double frameRate = 25.0;  // the disc's default rate
  std::filesystem::path projectFolder;
  // The Windows folder the project will be copied to; empty: the files'
  // paths as they are now.
  std::string windowsProjectFolder;
};

// 2.X reads an empty comment in every item and a chapter list in every
// video; 4.X reads frame rates where the older versions read TV systems,
// and the layers of a subpicture.
bool WritesComments(const ItemStyle& style);
bool WritesFrameRates(const ItemStyle& style);

// The "File=" value of a file of the project.
std::string ScriptFileValue(const ItemStyle& style, const std::filesystem::path& file);

// "Item=" + kind and its "{".
void OpenItem(TFileStrings& writer, int depth, std::string_view kind);

// The lines every item begins with: "Place Holder=", in 2.X "Comment=",
// "Name=", and the TV system: "Resolution=" or, where `frameRateLine` is
// set and the version reads frame rates, "Frame Rate=".
void WriteItemIntro(TFileStrings& writer, int depth, const ItemStyle& style, bool placeHolder,
                    std::string_view name, int resolution, bool frameRateLine);

void WriteFlag(TFileStrings& writer, int depth, std::string_view key, bool flag);
void WriteInteger(TFileStrings& writer, int depth, std::string_view key, std::int64_t value);
void WriteTime(TFileStrings& writer, int depth, std::string_view key, TTimeCode time);

// A data folder named `name` at `depth`: "Item=Data Folder", "{", its name
// and "Data=List", "{"; its items go two levels deeper. Closing writes the
// two "}".
void OpenDataFolder(TFileStrings& writer, int depth, std::string_view name);
void CloseDataFolder(TFileStrings& writer, int depth);

}  // namespace tarvella

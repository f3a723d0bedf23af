// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/item_lines.h"

#include "script/scenarist_path.h"
#include "script/script_types.h"
#include "script/script_values.h"

namespace tarvella {

namespace {

using T = ScriptTypes;

// Comments go only to version 2 exactly and frame rates from version 4 on, so version 3 gets
// neither.
constexpr int kCommentVersion = 2;
constexpr int kFirstFrameRateVersion = 4;

}  // namespace

bool WritesComments(const ItemStyle& style) {
  return style.scenaristVersion == kCommentVersion;
}

bool WritesFrameRates(const ItemStyle& style) {
  return style.scenaristVersion >= kFirstFrameRateVersion;
}

// The project folder and the Windows folder it will be copied to are both handed to ScenaristPath,
// which builds the path text.
std::string ScriptFileValue(const ItemStyle& style, const std::filesystem::path& file) {
  return ScenaristPath(file, style.projectFolder, style.windowsProjectFolder);
}

void OpenItem(TFileStrings& writer, int depth, std::string_view kind) {
  WriteValue(writer, depth, T::kItem, kind);
  OpenBlock(writer, depth);
}

// With frameRateLine false a version 4 item still gets "Resolution="; the comment line sits
// between the place holder and the name only in version 2.
void WriteItemIntro(TFileStrings& writer, int depth, const ItemStyle& style, bool placeHolder,
                    std::string_view name, int resolution, bool frameRateLine) {
  WriteFlag(writer, depth, T::kPlaceHolder, placeHolder);
  if (WritesComments(style)) {
    WriteValue(writer, depth, T::kComment, {});
  }
  WriteName(writer, depth, name);
  if (frameRateLine && WritesFrameRates(style)) {
    WriteValue(writer, depth, T::kFrameRate, FrameRateText(resolution));
  } else {
    WriteValue(writer, depth, T::kResolution, ResolutionText(resolution));
  }
}

void WriteFlag(TFileStrings& writer, int depth, std::string_view key, bool flag) {
  WriteValue(writer, depth, key, FlagText(flag));
}

void WriteInteger(TFileStrings& writer, int depth, std::string_view key, std::int64_t value) {
  WriteValue(writer, depth, key, IntegerText(value));
}

void WriteTime(TFileStrings& writer, int depth, std::string_view key, TTimeCode time) {
  WriteValue(writer, depth, key, TimeText(time));
}

// Two blocks are opened: the item's at `depth` and its list at depth + 1, so the folder's items go
// at depth + 2. CloseDataFolder must get the same depth to close them innermost first.
void OpenDataFolder(TFileStrings& writer, int depth, std::string_view name) {
  OpenItem(writer, depth, T::kDataFolderItem);
  WriteName(writer, depth + 1, name);
  WriteValue(writer, depth + 1, T::kData, T::kListBlock);
  OpenBlock(writer, depth + 1);
}

void CloseDataFolder(TFileStrings& writer, int depth) {
  CloseBlock(writer, depth + 1);
  CloseBlock(writer, depth);
}

}  // namespace tarvella

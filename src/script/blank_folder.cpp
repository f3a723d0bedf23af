// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/blank_folder.h"

#include <cmath>
#include <string>
#include <system_error>

#include "script/script_types.h"
#include "script/subpicture_item_block.h"
#include "subpic/solid_colour_bitmap.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

namespace fs = std::filesystem;
using T = ScriptTypes;

constexpr std::string_view kBlankBitmapName = "Blank.bmp";
constexpr int kFrameWidth = 720;
constexpr int kPalHeight = 576;
constexpr int kNtscHeight = 480;

// lround makes 29.97 count as 30, while 25 does not; 30 gives the 480-line height, anything else
// 576.
bool ThirtyFrames(double frameRate) {
  return std::lround(frameRate) == 30;
}

bool WriteBlankBitmap(const fs::path& file, double frameRate, Colour colour) {
  const int height = ThirtyFrames(frameRate) ? kNtscHeight : kPalHeight;
  const auto bytes = EncodeSolidColourBitmap(kFrameWidth, height, colour);
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // False when encoding gave no bytes, when the folder could not be made, or when the write
  // failed; create_directories reports no error for a folder that already exists.
  return !bytes.empty() && !error && WriteWholeFileReplacing(file, bytes);
}

}  // namespace

fs::path BlankBitmapFile(const fs::path& projectFolder) {
  return projectFolder / std::string(T::kBlankFolder) / std::string(kBlankBitmapName);
}

TSubPictureItem BlankStubItem(const BlankEntry& entry, int number, const fs::path& bitmap,
                              double frameRate) {
  TSubPictureItem item;
  // An unnamed entry is named with the prefix and its 1-based place in the run, e.g. the third
  // gives the prefix followed by 3.
  item.name =
      entry.name.empty() ? std::string(T::kBlankBitmapPrefix) + std::to_string(number) : entry.name;
  item.file = bitmap;
  // Resolution 1 only for rates rounding to 25, otherwise 0.
  item.resolution = std::lround(frameRate) == 25 ? 1 : 0;
  item.width = kFrameWidth;
  item.height = ThirtyFrames(frameRate) ? kNtscHeight : kPalHeight;
  item.domain = VobDomain::Titles;
  // A new stand-in lasts one frame until its scene gives it an end.
  item.endTime = entry.endTime == TTimeCode{} ? TTimeCode{0, 0, 0, 1} : entry.endTime;
  item.forced = entry.forced;
  item.displayStop = entry.displayStop;
  return item;
}

bool WriteBlankFolder(TFileStrings& writer, int depth, const ItemStyle& style,
                      std::vector<BlankEntry>& blanks, Colour colour, LogSink& log) {
  if (blanks.empty()) {
    return true;
  }
  // One bitmap is written per call and shared by every item listed.
  const fs::path bitmap = BlankBitmapFile(style.projectFolder);
  const bool written = WriteBlankBitmap(bitmap, style.frameRate, colour);
  if (!written) {
    log.LogMessage(LogCategory::Warning, "Cannot write the blank subpicture: " + bitmap.string(),
                   colours::kRed);
  }
  OpenDataFolder(writer, depth, T::kBlankFolder);
  for (std::size_t index = 0; index < blanks.size(); ++index) {
    const TSubPictureItem item =
        BlankStubItem(blanks[index], static_cast<int>(index) + 1, bitmap, style.frameRate);
    // The items sit two levels inside the folder line, as in the other data folders.
    WriteSubPictureItem(writer, depth + 2, style, item);
  }
  CloseDataFolder(writer, depth);
  // The list is emptied even when the bitmap failed, so a later call writes no second "Blank"
  // folder for these entries.
  blanks.clear();
  return written;
}

}  // namespace tarvella

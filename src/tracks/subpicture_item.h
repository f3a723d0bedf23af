// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ifo/video_attributes.h"
#include "ifo/vob_domain.h"
#include "media/timecode.h"
#include "subpic/subpicture_effects.h"

namespace tarvella {

// One subpicture bitmap of the project as the script lists it: the frame it
// covers, how its key colours map to the unit's palette entries and
// contrasts, and where the unit was met on the disc.
struct TSubPictureItem {
  std::string name;            // the bitmap's file name without extension
  std::filesystem::path file;  // the bitmap
  int resolution = 0;          // 0 NTSC, 1 PAL
  int dropType = 1;            // 0 drop frame, 1 non-drop frame
  TTimeCode dataStartTime;
  TTimeCode dataEndTime;
  int width = 0;
  int height = 0;
  bool forced = false;
  // Palette index + 1 and percent, in the order E2, E1, P, Bg.
  std::array<int, 4> colours{1, 2, 3, 4};
  std::array<int, 4> contrasts{};
  // The effects found among the unit's control sequences.
  TFadeList fades;
  TScrollList scrolls;
  TTimeCode startTime;  // of the unit on the disc
  TTimeCode endTime;    // how long the unit is shown, from its stop-display command
  int vobId = 0;
  int cellId = 0;
  std::uint32_t position = 0;  // the unit's PTS, low 32 bits
  std::uint32_t navPackCount = 0;
  std::string description;  // the stream's language, or "Not Specified"
  VobDomain domain = VobDomain::Titles;
  bool displayStop = false;
  int titleSet = 0;        // 0 the VMG, n VTS_nn
  int domainKey = 0;       // 0 for menus, the title set number of the IFO file name for titles
  std::string folderName;  // the titles subfolder the item is listed under

  friend bool operator==(const TSubPictureItem&, const TSubPictureItem&) = default;
};

// Where a unit was met, as the demultiplexer recorded it.
struct SubpictureItemSource {
  int vobId = 0;
  int cellId = 0;
  std::uint32_t position = 0;
  std::uint32_t navPackCount = 0;
  std::string description{};
  TTimeCode startTime{};
  VobDomain domain = VobDomain::Titles;
  int titleSet = 0;
  int titleSetFromName = 0;
  std::string folderName{};
  // The video of the unit's title set.
  PictureSize videoSize{};
  double frameRate = 25.0;  // the disc's default rate
  bool dropFrame = false;   // the drop type at a 30 frames per second rate
};

// AddSubPictureItem: the item of `bitmap` before its unit is decoded.
TSubPictureItem MakeSubpictureItem(const std::filesystem::path& bitmap,
                                   const SubpictureItemSource& source);

struct SubpictureRectangle {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;

  friend bool operator==(const SubpictureRectangle&, const SubpictureRectangle&) = default;
};

// The rows of the frame that carry subpicture pixels.
struct SubpicturePixelArea {
  int top = 0;
  int bottom = 0;

  friend bool operator==(const SubpicturePixelArea&, const SubpicturePixelArea&) = default;
};

// The parts of its frame an item names to the authoring program: the whole
// image, the area it is displayed in (two lines short at the top, and one
// at the bottom of a 25 frames per second frame) and the rows of pixels.
struct SubpictureItemAreas {
  SubpictureRectangle image;
  SubpictureRectangle display;
  SubpicturePixelArea pixel;

  friend bool operator==(const SubpictureItemAreas&, const SubpictureItemAreas&) = default;
};

// The areas of `item` on a disc of `frameRate` (the default rate).
SubpictureItemAreas ItemAreasOf(const TSubPictureItem& item, double frameRate);

}  // namespace tarvella

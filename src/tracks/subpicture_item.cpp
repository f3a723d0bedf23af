// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_item.h"

#include <cmath>

#include "subpic/subpicture_frame.h"

namespace tarvella {

TSubPictureItem MakeSubpictureItem(const std::filesystem::path& bitmap,
                                   const SubpictureItemSource& source) {
  TSubPictureItem item;
  // The item is named after the bitmap's file name without its folder or extension.
  item.name = bitmap.stem().string();
  item.file = bitmap;
  // The item covers the frame its bitmap was drawn on: the full plane of
  // the TV system, whatever the video's own size.
  const SubpictureFrameSize frame =
      SubpictureFrameSizeFor(source.videoSize.height, source.frameRate);
  item.width = frame.width;
  item.height = frame.height;
  // A 576-line frame is PAL (1); any other height counts as NTSC (0).
  item.resolution = frame.height == 576 ? 1 : 0;
  // The rate is truncated, so 30.0 counts as thirty frames and 29.97 does not. At 29.97 dropType
  // stays 1 whatever dropFrame says.
  const bool thirtyFrames = static_cast<int>(std::trunc(source.frameRate)) == 30;
  item.dropType = thirtyFrames && source.dropFrame ? 0 : 1;
  item.forced = source.domain == VobDomain::Menus;
  item.startTime = source.startTime;
  item.vobId = source.vobId;
  item.cellId = source.cellId;
  item.position = source.position;
  item.navPackCount = source.navPackCount;
  item.description = source.description;
  item.domain = source.domain;
  item.titleSet = source.titleSet;
  // Menu items always get key 0. Title items take the number from the IFO file name, not titleSet.
  item.domainKey = source.domain == VobDomain::Menus ? 0 : source.titleSetFromName;
  item.folderName = source.folderName;
  return item;
}

SubpictureItemAreas ItemAreasOf(const TSubPictureItem& item, double frameRate) {
  constexpr int kTopLines = 2;
  // Here the rate is rounded, so 29.97 does count as thirty frames.
  const bool thirtyFrames = std::lround(frameRate) == 30;
  // For a 720x576 item at 25 fps this gives image {0,0,719,575}, display {0,2,719,574} and pixel
  // rows {2,574}. At 30 fps the display reaches the last row.
  const int displayBottom = item.height - (thirtyFrames ? 1 : 2);
  SubpictureItemAreas areas;
  areas.image = {0, 0, item.width - 1, item.height - 1};
  areas.display = {0, kTopLines, item.width - 1, displayBottom};
  areas.pixel = {kTopLines, displayBottom};
  return areas;
}

}  // namespace tarvella

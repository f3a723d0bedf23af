// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/subpicture_item_folders.h"

#include <algorithm>

namespace tarvella {

namespace {

bool IsTitleItemOf(const TSubPictureItem& item, int titleSet) {
  // Domain key 0 is the menu folder, so only non-zero keys count as title items.
  return item.titleSet == titleSet && item.domainKey != 0;
}

}  // namespace

std::vector<const TSubPictureItem*> SubpictureItemsOfFolder(
    const std::vector<TSubPictureItem>& items, int titleSet, int domainKey) {
  // The pointers point into `items` and stay valid only while that vector is not changed.
  std::vector<const TSubPictureItem*> listed;
  for (const TSubPictureItem& item : items) {
    if (item.titleSet == titleSet && item.domainKey == domainKey) {
      listed.push_back(&item);
    }
  }
  return listed;
}

std::vector<SubpictureItemFolder> TitleSubpictureFolders(const std::vector<TSubPictureItem>& items,
                                                         int titleSet, bool mainMode,
                                                         bool mainByTitle) {
  std::vector<SubpictureItemFolder> folders;
  // In this mode every item matches the first folder, so the first title item names the one
  // folder.
  const bool oneFolder = mainMode && !mainByTitle;
  for (const TSubPictureItem& item : items) {
    if (!IsTitleItemOf(item, titleSet)) {
      continue;
    }
    auto folder = std::find_if(folders.begin(), folders.end(), [&](const auto& existing) {
      return oneFolder || existing.name == item.folderName;
    });
    if (folder == folders.end()) {
      // A name not seen yet opens a new folder at the end, keeping the folders in the order of
      // their first item.
      folder = folders.insert(folders.end(), SubpictureItemFolder{item.folderName, {}});
    }
    folder->items.push_back(&item);
  }
  return folders;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tracks/subpicture_item.h"

namespace tarvella {

// Which subpicture items the data folder section lists where.

// The items of the menu folder of title set `titleSet` (`domainKey` 0), or
// of another list of the set: those whose domain key equals `domainKey`, in
// the order they were made.
std::vector<const TSubPictureItem*> SubpictureItemsOfFolder(
    const std::vector<TSubPictureItem>& items, int titleSet, int domainKey);

// One data folder below a title set's titles folder, and its items.
struct SubpictureItemFolder {
  std::string name;
  std::vector<const TSubPictureItem*> items;
};

// The subpicture folders of a title set's titles: one per titles subfolder
// the items name (their VobID folder's name followed by "s"), in the order
// of the first item of each; in Main mode without `mainByTitle` one folder,
// named after the first, holding every title item of the set. The folders
// come from the items themselves, so that every converted bitmap is listed
// whatever list of subfolders the demultiplexer kept.
std::vector<SubpictureItemFolder> TitleSubpictureFolders(const std::vector<TSubPictureItem>& items,
                                                         int titleSet, bool mainMode,
                                                         bool mainByTitle);

}  // namespace tarvella

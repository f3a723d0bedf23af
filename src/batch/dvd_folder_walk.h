// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <vector>

namespace tarvella {

// The VIDEO_TS.IFO files a name dropped on the batch runner stands for, by
// their real paths. A file stands for the VIDEO_TS.IFO beside it; a folder
// for every VIDEO_TS.IFO in its tree. Names are matched in any case, as
// copies of discs do not always keep them upper case; a folder holding
// several spellings counts once, under the first in name order.
//
// A folder's entries are taken in name order, each sub-folder walked when
// it comes up, so the order does not depend on the file system. Links to
// folders are not followed: one that points back up the tree would never
// end the walk. Folders that cannot be read are passed by.
std::vector<std::filesystem::path> FindDiscIfos(const std::filesystem::path& dropped);

}  // namespace tarvella

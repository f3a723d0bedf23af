// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvella {

// How many recently used folders the destination folder menu offers.
inline constexpr std::size_t kFolderMenuRecentFolders = 5;

// The destination folder menu: the recently used folders, newest first, a
// separator, then the folder candidates it does not hold yet.
struct FolderMenuEntries {
  std::vector<std::string> recent;
  std::vector<std::string> candidates;
};

// `history` is oldest first. Empty history entries name no folder and are
// left out. A candidate is left out when the menu already holds the same
// text in any letter case.
FolderMenuEntries BuildFolderMenu(const std::vector<std::string>& history,
                                  const std::vector<std::string>& candidates);

}  // namespace tarvella

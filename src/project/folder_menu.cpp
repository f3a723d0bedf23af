// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/folder_menu.h"

#include <algorithm>

#include "platform/file_names.h"

namespace tarvella {

namespace {

bool Holds(const FolderMenuEntries& menu, const std::string& folder) {
  // Both lists are searched, so candidates also drop duplicates among themselves.
  const auto same = [&](const std::string& entry) { return SameNameIgnoringCase(entry, folder); };
  return std::any_of(menu.recent.begin(), menu.recent.end(), same) ||
         std::any_of(menu.candidates.begin(), menu.candidates.end(), same);
}

}  // namespace

FolderMenuEntries BuildFolderMenu(const std::vector<std::string>& history,
                                  const std::vector<std::string>& candidates) {
  FolderMenuEntries menu;
  // History is read from its newest end; empty entries do not count toward the five, and repeated
  // entries in the history are kept.
  for (auto it = history.rbegin();
       it != history.rend() && menu.recent.size() < kFolderMenuRecentFolders; ++it) {
    if (!it->empty()) {
      menu.recent.push_back(*it);
    }
  }
  for (const std::string& candidate : candidates) {
    if (!Holds(menu, candidate)) {
      menu.candidates.push_back(candidate);
    }
  }
  return menu;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings_record.h"

#include <algorithm>

namespace tarvella {

void AddToFolderHistory(SettingsRecord& record, std::string_view path) {
  if (path.empty()) {
    return;
  }
  auto& history = record.FolderHistory;
  // Removing every equal entry before appending keeps each path once; e.g. history [A, B, C] with
  // B becomes [A, C, B].
  history.erase(std::remove(history.begin(), history.end(), path), history.end());
  history.emplace_back(path);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/title_subfolder_lists.h"

#include <algorithm>

namespace tarvella {

void TitleSubfolderLists::Add(int titleSet, const std::string& name) {
  // Holds searches every title set's list, not only this one's.
  if (!Holds(name)) {
    lists_[titleSet].push_back(name);
  }
}

const std::vector<std::string>& TitleSubfolderLists::Of(int titleSet) const {
  // A static empty list lets a title set with no entries return a valid reference without
  // inserting into lists_.
  static const std::vector<std::string> kNone;
  const auto found = lists_.find(titleSet);
  return found == lists_.end() ? kNone : found->second;
}

bool TitleSubfolderLists::Holds(const std::string& name) const {
  return std::any_of(lists_.begin(), lists_.end(), [&name](const auto& list) {
    return std::find(list.second.begin(), list.second.end(), name) != list.second.end();
  });
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarvella {

// For every title set, the per-VobID folders below its Titles folder that
// received single subpicture files, each named as the folder followed by
// "s" (t01_v002c001s), in the order they were first used. The script's data
// folder section groups the subpicture items by them.
class TitleSubfolderLists {
 public:
  // Appends `name` to the list of `titleSet` unless some title set's list
  // holds it already.
  void Add(int titleSet, const std::string& name);

  // The list of `titleSet`; empty when it has none.
  const std::vector<std::string>& Of(int titleSet) const;

  bool Holds(const std::string& name) const;

 private:
  std::map<int, std::vector<std::string>> lists_;
};

}  // namespace tarvella

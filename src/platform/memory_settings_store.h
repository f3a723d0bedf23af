// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include "platform/settings_tree.h"

namespace tarvella {

// Keeps the keys in memory only, for tests and for runs that must not touch
// the user's settings.
class MemorySettingsStore : public TreeSettingsStore {
 public:
  nlohmann::json ReadTree() override { return root_; }

  bool UpdateTree(const TreeChange& change) override {
    nlohmann::json changed = root_;
    if (!change(changed)) {
      return false;
    }
    root_ = std::move(changed);
    return true;
  }

 private:
  nlohmann::json root_ = nlohmann::json::object();
};

}  // namespace tarvella

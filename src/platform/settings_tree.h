// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/settings_store.h"

namespace tarvella {

// A store that keeps every key in one JSON document: keys are nested
// objects, integers JSON numbers, strings JSON strings. Subclasses say where
// the document lives; the keys, their typed reads and their batched writes
// are shared.
class TreeSettingsStore : public SettingsStore {
 public:
  // Changes the document in place; returning false leaves the stored
  // document as it was.
  using TreeChange = std::function<bool(nlohmann::json& root)>;

  std::unique_ptr<SettingsKey> OpenKey(std::string_view path, bool create) override;
  bool KeyExists(std::string_view path) override;
  bool DeleteKey(std::string_view path) override;

  // The stored document, an empty object when there is none.
  virtual nlohmann::json ReadTree() = 0;

  // Applies the change to the newest stored document and stores the result.
  // False when the document could not be read or written, or the change
  // refused.
  virtual bool UpdateTree(const TreeChange& change) = 0;
};

}  // namespace tarvella

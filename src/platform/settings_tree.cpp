// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/settings_tree.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvella {
namespace {

using nlohmann::json;
using KeyPath = std::vector<std::string>;

// Registry paths have no empty parts; one here is a caller's mistake, and
// guessing what it meant could write somewhere unexpected.
std::optional<KeyPath> SplitKeyPath(std::string_view path) {
  KeyPath parts;
  while (true) {
    const auto end = path.find('\\');
    const auto part = path.substr(0, end);
    if (part.empty()) {
      return std::nullopt;
    }
    parts.emplace_back(part);
    if (end == std::string_view::npos) {
      return parts;
    }
    path.remove_prefix(end + 1);
  }
}

// For both a document only read and one being changed.
template <typename Json>
Json* FindKey(Json& root, const KeyPath& path) {
  Json* node = &root;
  for (const auto& part : path) {
    const auto it = node->find(part);
    if (it == node->end() || !it->is_object()) {
      return nullptr;
    }
    node = &*it;
  }
  return node;
}

// Null when a part of the path is already taken by a value: a key never
// replaces a value of the same name.
json* CreateKey(json& root, const KeyPath& path) {
  json* node = &root;
  for (const auto& part : path) {
    auto [it, inserted] = node->emplace(part, json::object());
    if (!it->is_object()) {
      return nullptr;
    }
    node = &*it;
  }
  return node;
}

const json* FindValue(const json& key, std::string_view name) {
  const auto it = key.find(name);
  // A subkey of that name is not a value, as in the registry.
  if (it == key.end() || it->is_object()) {
    return nullptr;
  }
  return &*it;
}

ReadResult<std::int32_t> IntegerOf(const json* value) {
  if (value == nullptr) {
    return {ReadStatus::Missing, 0};
  }
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return {ReadStatus::Ok, static_cast<std::int32_t>(number)};
    }
  } else if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return {ReadStatus::Ok, static_cast<std::int32_t>(number)};
    }
  }
  return {ReadStatus::WrongType, 0};
}

ReadResult<std::string> StringOf(const json* value) {
  if (value == nullptr) {
    return {ReadStatus::Missing, {}};
  }
  if (!value->is_string()) {
    return {ReadStatus::WrongType, {}};
  }
  return {ReadStatus::Ok, value->get<std::string>()};
}

// A value write or removal held back until the key is flushed; no value
// means the removal.
struct PendingChange {
  std::string name;
  std::optional<json> value;
};

bool ApplyChanges(json& key, const std::vector<PendingChange>& changes) {
  for (const auto& change : changes) {
    const auto it = key.find(change.name);
    if (it != key.end() && it->is_object()) {
      if (change.value) {
        return false;  // never let a value overwrite a subkey and all below it
      }
      continue;
    }
    if (change.value) {
      key[change.name] = *change.value;
    } else if (it != key.end()) {
      key.erase(it);
    }
  }
  return true;
}

class TreeKey : public SettingsKey {
 public:
  TreeKey(TreeSettingsStore& store, KeyPath path, json values)
      : store_(store), path_(std::move(path)), values_(std::move(values)) {}

  ~TreeKey() override {
    try {
      Flush();
    } catch (...) {
      // A key closed without Flush() has nobody to tell.
    }
  }

  ReadResult<std::int32_t> ReadInteger(std::string_view name) const override {
    return IntegerOf(FindValue(values_, name));
  }

  ReadResult<std::string> ReadString(std::string_view name) const override {
    return StringOf(FindValue(values_, name));
  }

  void WriteInteger(std::string_view name, std::int32_t value) override { Write(name, value); }

  void WriteString(std::string_view name, std::string_view value) override {
    Write(name, std::string(value));
  }

  void DeleteValue(std::string_view name) override {
    if (FindValue(values_, name) != nullptr) {
      values_.erase(values_.find(name));
    }
    pending_.push_back({std::string(name), std::nullopt});
  }

  bool Flush() override {
    bool ok = !failed_;
    failed_ = false;
    if (pending_.empty()) {
      return ok;
    }
    const auto changes = std::exchange(pending_, {});
    ok = store_.UpdateTree([&](json& root) {
      json* key = CreateKey(root, path_);
      return key != nullptr && ApplyChanges(*key, changes);
    }) && ok;
    return ok;
  }

 private:
  void Write(std::string_view name, json value) {
    const auto it = values_.find(name);
    if (it != values_.end() && it->is_object()) {
      failed_ = true;
      return;
    }
    values_[std::string(name)] = value;
    pending_.push_back({std::string(name), std::move(value)});
  }

  TreeSettingsStore& store_;
  KeyPath path_;
  json values_;  // the key as read when opened, with the pending changes applied
  std::vector<PendingChange> pending_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<SettingsKey> TreeSettingsStore::OpenKey(std::string_view path, bool create) {
  auto parts = SplitKeyPath(path);
  if (!parts) {
    return nullptr;
  }
  json root = ReadTree();
  const json* key = FindKey(root, *parts);
  if (key == nullptr && create) {
    const bool created = UpdateTree([&](json& newest) {
      const json* made = CreateKey(newest, *parts);
      if (made != nullptr) {
        root = newest;
      }
      return made != nullptr;
    });
    key = created ? FindKey(root, *parts) : nullptr;
  }
  if (key == nullptr) {
    return nullptr;
  }
  return std::make_unique<TreeKey>(*this, std::move(*parts), *key);
}

bool TreeSettingsStore::KeyExists(std::string_view path) {
  const auto parts = SplitKeyPath(path);
  if (!parts) {
    return false;
  }
  const json root = ReadTree();
  return FindKey(root, *parts) != nullptr;
}

bool TreeSettingsStore::DeleteKey(std::string_view path) {
  const auto parts = SplitKeyPath(path);
  if (!parts) {
    return false;
  }
  if (!KeyExists(path)) {
    // Settings that could not be read may hold the key all the same.
    return !LastReadFailed();
  }
  return UpdateTree([&](json& root) {
    const KeyPath parent_path(parts->begin(), parts->end() - 1);
    json* parent = FindKey(root, parent_path);
    if (parent != nullptr) {
      const auto it = parent->find(parts->back());
      if (it != parent->end() && it->is_object()) {
        parent->erase(it);
      }
    }
    return true;
  });
}

}  // namespace tarvella

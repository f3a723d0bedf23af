// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include "platform/settings_store.h"

namespace tarvella {

// The Windows registry under HKEY_CURRENT_USER: integers as REG_DWORD,
// strings as REG_SZ. The per-user hive needs no administrator rights, which
// writing to HKEY_LOCAL_MACHINE would. Writes go to the registry at once, so
// Flush() only reports whether they all succeeded.
class RegistrySettingsStore : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> OpenKey(std::string_view path, bool create) override;
  bool KeyExists(std::string_view path) override;
  bool DeleteKey(std::string_view path) override;
};

}  // namespace tarvella

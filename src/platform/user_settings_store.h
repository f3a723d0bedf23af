// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace tarvella {

// The store that holds this user's settings on this platform: the registry
// on Windows, the JSON file of the configuration folder elsewhere. The main
// program and the batch runner both open it, so they meet in one place.
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

// Where that store keeps the key of that path, in words a user can follow:
// the JSON file, or the registry key below HKEY_CURRENT_USER.
std::string UserSettingsLocation(std::string_view key);

}  // namespace tarvella

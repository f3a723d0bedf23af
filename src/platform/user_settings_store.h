#pragma once

#include <memory>

#include "platform/settings_store.h"

namespace tarvella {

// The store that holds this user's settings on this platform: the registry
// on Windows, the JSON file of the configuration folder elsewhere. The main
// program and the batch runner both open it, so they meet in one place.
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/user_settings_store.h"

#ifdef _WIN32
#include "platform/registry_settings_store.h"
#else
#include "platform/json_settings_store.h"
#endif

namespace tarvella {

// The platform picks the store at compile time; each call makes a new store.
std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
#ifdef _WIN32
  return std::make_unique<RegistrySettingsStore>();
#else
  return std::make_unique<JsonSettingsStore>();
#endif
}

// On Windows the key is shown under HKEY_CURRENT_USER; elsewhere all keys share one file, so the
// key is unused.
std::string UserSettingsLocation([[maybe_unused]] std::string_view key) {
#ifdef _WIN32
  return "HKEY_CURRENT_USER\\" + std::string(key);
#else
  return JsonSettingsStore().file().string();
#endif
}

}  // namespace tarvella

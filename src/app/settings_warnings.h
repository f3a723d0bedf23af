#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace tarvella {

// The warnings about settings that could not be read or saved, in the same
// words wherever they are shown.

// "The settings file F cannot be read (R); the default settings are used."
std::string DefaultSettingsWarning(const SettingsStoreFailure& failure);

// "The settings file F cannot be read (R); the settings were not saved.",
// "cannot be written" when the write failed, and only "The settings were not
// saved." when the store could not say why.
std::string UnsavedSettingsWarning(const std::optional<SettingsStoreFailure>& failure);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "settings/settings_persistence.h"

namespace tarvella {

// The warnings about settings that could not be read or saved, in the same
// words wherever they are shown.

// "The settings file F cannot be read (R); the default settings are used."
std::string DefaultSettingsWarning(const SettingsStoreFailure& failure);

// "The settings file F cannot be read (R); the settings were not saved.",
// "cannot be written" when the write failed, and only "The settings were not
// saved." when the store could not say why.
std::string UnsavedSettingsWarning(const std::optional<SettingsStoreFailure>& failure);

// "The settings file F is damaged; it was kept as F.corrupt, and the default
// settings are used.", or "... is damaged and could not be kept as
// F.corrupt (R); ..." when the copy could not be written.
std::string DamagedSettingsWarning(const DamagedSettingsFile& damaged);

// The one warning a load gives, if any: settings that could not be read, or
// a damaged file kept aside. A missing or mistyped value gives none.
std::optional<std::string> SettingsLoadWarning(const SettingsLoadResult& loaded);

}  // namespace tarvella

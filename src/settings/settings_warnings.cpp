// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings_warnings.h"

#include <string_view>

namespace tarvella {
namespace {

// Shared opening of the read and write warnings; e.g. location F, a failed read and reason R give
// "The settings file F cannot be read (R)".
std::string FailureText(const SettingsStoreFailure& failure) {
  // Any action other than Read is worded as a failed write.
  const std::string_view verb =
      failure.action == SettingsStoreFailure::Action::Read ? "read" : "written";
  return "The settings file " + failure.location + " cannot be " + std::string(verb) + " (" +
         failure.reason + ")";
}

}  // namespace

std::string DefaultSettingsWarning(const SettingsStoreFailure& failure) {
  return FailureText(failure) + "; the default settings are used.";
}

std::string UnsavedSettingsWarning(const std::optional<SettingsStoreFailure>& failure) {
  // The store gave no failure details, so only the bare sentence is given.
  if (!failure) {
    return "The settings were not saved.";
  }
  return FailureText(*failure) + "; the settings were not saved.";
}

std::string DamagedSettingsWarning(const DamagedSettingsFile& damaged) {
  const std::string file = "The settings file " + damaged.location + " is damaged";
  // A non-empty copy_error means keeping the damaged file aside failed; the copy's intended name
  // and that error both appear.
  if (!damaged.copy_error.empty()) {
    return file + " and could not be kept as " + damaged.copy + " (" + damaged.copy_error +
           "); the default settings are used.";
  }
  return file + "; it was kept as " + damaged.copy + ", and the default settings are used.";
}

std::optional<std::string> SettingsLoadWarning(const SettingsLoadResult& loaded) {
  // A failure is checked before a damaged file, so when both are set only the failure's warning is
  // given.
  if (loaded.failure) {
    return DefaultSettingsWarning(*loaded.failure);
  }
  if (loaded.damaged) {
    return DamagedSettingsWarning(*loaded.damaged);
  }
  return std::nullopt;
}

}  // namespace tarvella

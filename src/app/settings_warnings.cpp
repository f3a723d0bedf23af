/*
 * Builds the settings warnings from a store failure: FailureText names the file, whether it could
 * not be read or written, and the reason, and each public function adds how the program goes on.
 */
#include "app/settings_warnings.h"

#include <string_view>

namespace tarvella {
namespace {

std::string FailureText(const SettingsStoreFailure& failure) {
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
  // Without a failure record there is no file or reason to name, so only the outcome is given.
  if (!failure) {
    return "The settings were not saved.";
  }
  return FailureText(*failure) + "; the settings were not saved.";
}

}  // namespace tarvella

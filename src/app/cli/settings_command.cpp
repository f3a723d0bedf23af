// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/settings_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/settings_listing.h"
#include "platform/user_settings_store.h"
#include "settings/setting_overrides.h"
#include "settings/settings_keys.h"
#include "settings/settings_persistence.h"
#include "settings/settings_warnings.h"

namespace tarvella {

namespace {

// kPrefix starts every line written to `err`. kSetOrigin names this command in parser and refusal
// messages.
constexpr std::string_view kPrefix = "tarvella: ";
constexpr std::string_view kSetOrigin = "settings set";

// The desktop program loads such settings silently; a listing that shows
// every value as its default next to a settings file says why.
std::string IncompleteSettingsWarning(std::string_view location) {
  return fmt::format(
      "The settings in {} lack a value or hold one of the wrong type; the default settings are "
      "used.",
      location);
}

// The location comes from kSettingsKey. storedRead is true only for a clean load. A reset load
// adds a second warning that explains why every value shows its default.
SettingsListing LoadListing(SettingsStore& store) {
  SettingsListing listing{.location = UserSettingsLocation(kSettingsKey)};
  const SettingsLoadResult loaded = LoadSettings(store, listing.current, /*batchMode=*/false);
  listing.storedRead = loaded.status == SettingsLoadStatus::Loaded;
  if (auto warning = SettingsLoadWarning(loaded)) {
    listing.warnings.push_back(std::move(*warning));
  }
  if (loaded.status == SettingsLoadStatus::Reset) {
    listing.warnings.push_back(IncompleteSettingsWarning(listing.location));
  }
  return listing;
}

void PrintWarnings(const SettingsListing& listing, std::ostream& err) {
  for (const std::string& warning : listing.warnings) {
    err << kPrefix << warning << '\n';
  }
}

// A value `convert --set` takes but a save would not keep: every load puts
// it back to its default.
void RefuseUnstored(std::span<const SettingOverride> values,
                    std::span<const std::string> assignments) {
  // values[index] is paired with assignments[index], which assumes the parser returns one override
  // per argument in the same order. The first unstorable option throws before anything is stored.
  for (std::size_t index = 0; index < values.size(); ++index) {
    const OptionEntry& option = *values[index].option;
    if (!Storable(option)) {
      throw SettingOverrideError(fmt::format(
          "{} \"{}\": {} is not stored, every run starts from its default (convert --set {} "
          "changes it for one run)",
          kSetOrigin, assignments[index], option.name, assignments[index]));
    }
  }
}

// Each option is named once, at the place it was first given, but its text is read from the record
// after applying. So "A=1 A=2" prints "A=2".
std::string StoredValuesText(std::span<const SettingOverride> values,
                             const SettingsRecord& record) {
  std::vector<std::string> texts;
  std::vector<const OptionEntry*> named;
  for (const SettingOverride& value : values) {
    // An option given twice was stored once, with its last value.
    if (std::find(named.begin(), named.end(), value.option) == named.end()) {
      named.push_back(value.option);
      texts.push_back(
          fmt::format("{}={}", value.option->name, OptionValueText(*value.option, record)));
    }
  }
  return fmt::format("{}", fmt::join(texts, " "));
}

}  // namespace

// Always returns success. Warnings go to `err` before the listing. The JSON is indented by two
// spaces, and invalid UTF-8 is replaced instead of making the dump throw.
int RunSettingsListing(bool json, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<SettingsStore> store = MakeUserSettingsStore();
  const SettingsListing listing = LoadListing(*store);
  PrintWarnings(listing, err);
  if (json) {
    out << SettingsListingJson(listing).dump(2, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
  } else {
    out << SettingsListingText(listing);
  }
  return kExitSuccess;
}

// Every argument is checked before the store is opened, so a bad argument exits with kExitUsage
// and leaves the settings untouched.
int RunSettingsSet(std::span<const std::string> assignments, std::ostream& out, std::ostream& err) {
  std::vector<SettingOverride> values;
  try {
    values = ParseSettingOverrides(assignments, kSetOrigin);
    RefuseUnstored(values, assignments);
  } catch (const SettingOverrideError& error) {
    err << kPrefix << error.what() << '\n';
    return kExitUsage;
  }

  const std::unique_ptr<SettingsStore> store = MakeUserSettingsStore();
  SettingsListing listing = LoadListing(*store);
  if (store->LastReadFailed()) {
    // Saving now would replace settings nobody could read.
    err << kPrefix << UnsavedSettingsWarning(store->LastFailure()) << '\n';
    return kExitFailure;
  }
  PrintWarnings(listing, err);
  // The overrides go on top of the values just loaded, so options that were not named keep their
  // stored values when saved.
  ApplySettingOverrides(values, listing.current);
  if (!SaveSettings(*store, listing.current, /*batchMode=*/false, nullptr)) {
    err << kPrefix << UnsavedSettingsWarning(store->LastFailure()) << '\n';
    return kExitFailure;
  }
  // The confirmation shows the values as they now stand in the saved record.
  out << "Stored in " << listing.location << ": " << StoredValuesText(values, listing.current)
      << '\n';
  return kExitSuccess;
}

}  // namespace tarvella

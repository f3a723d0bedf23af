// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/option_table.h"
#include "settings/settings_record.h"

namespace tarvella {

// The user's settings as `tarvella settings` shows them: every option of the
// option table with its value, its default, where the value comes from and
// what it means.
struct SettingsListing {
  // The settings file (the registry key on Windows).
  std::string location = {};
  // The warnings of the load, in the words of the log.
  std::vector<std::string> warnings = {};
  SettingsRecord current = {};
  // The load read the stored options: they come from the store, every other
  // option holds its default. False when every option holds its default.
  bool storedRead = false;
};

enum class ValueSource { Stored, Default };

ValueSource SourceOf(const OptionEntry& option, const SettingsListing& listing);

// `tarvella settings set` takes the option: the command line may set it and
// a save keeps it.
bool Storable(const OptionEntry& option);

// The value as the listing shows it and `settings set` takes it back: true,
// 4, #RRGGBB, "a text", "a" "b" for a list.
std::string OptionValueText(const OptionEntry& option, const SettingsRecord& record);

// A table of every option, a column per fact, and a legend below it.
std::string SettingsListingText(const SettingsListing& listing);

// {"schemaVersion":1,"location":...,"warnings":[...],"options":[{"name":...,
// "type":...,"value":...,"default":...,"source":"stored"|"default",...}]};
// values are JSON booleans, numbers, strings ("#RRGGBB" for colours) and an
// array of strings for the folder history.
nlohmann::ordered_json SettingsListingJson(const SettingsListing& listing);

}  // namespace tarvella

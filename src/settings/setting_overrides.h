// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/settings_store.h"
#include "report/colours.h"
#include "settings/option_table.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"

namespace tarvella {

// A "Name=Value" argument that names no option the command line sets,
// carries no '=', or gives a value the option does not take. what() says which and why, in a
// form fit for the command line.
class SettingOverrideError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A checked "Name=Value", ready to be put into a record (again and again:
// opening a disc may reload the settings underneath).
struct SettingOverride {
  const OptionEntry* option = nullptr;
  std::variant<bool, std::int32_t, Colour, std::string> value;
};

// Parses "Name=Value". Booleans take 0, 1, true or false; integers a decimal
// number in the option's range; colours "#RRGGBB" (as web pages write them)
// or the stored form "0x00BBGGRR" or its decimal value; texts anything,
// the empty text too. Throws SettingOverrideError, whose message starts with
// `origin` and the argument: --set "TitleMode=9": ...
SettingOverride ParseSettingOverride(std::string_view argument, std::string_view origin = "--set");

// All of them, in order; the first bad one throws.
std::vector<SettingOverride> ParseSettingOverrides(std::span<const std::string> arguments,
                                                   std::string_view origin = "--set");

// Puts the values into the record; a later override of the same option
// wins.
void ApplySettingOverrides(std::span<const SettingOverride> overrides, SettingsRecord& record);

// Loads the stored settings and puts the overrides on top. Every load of a
// session that has overrides goes through here, so that no reload brings
// back a stored value the session overrode.
SettingsLoadResult LoadSettingsWithOverrides(SettingsStore& store, SettingsRecord& record,
                                             bool batchMode,
                                             std::span<const SettingOverride> overrides);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/colours.h"
#include "settings/settings_record.h"

namespace tarvella {

enum class SettingType { Boolean, Integer, ColourValue, Text, TextList };

using OptionField =
    std::variant<bool SettingsRecord::*, int SettingsRecord::*, Colour SettingsRecord::*,
                 std::string SettingsRecord::*, std::vector<std::string> SettingsRecord::*>;

// One option of the settings record as the command line shows and sets it.
// Integer options list the values they accept: a closed range, or a set of
// single values, as the options dialog and the engine know them.
struct OptionEntry {
  std::string_view name;
  SettingType type = SettingType::Boolean;
  // Integers only: the accepted values, min..max, or exactly `choices` when
  // that is not empty.
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::span<const int> choices = {};
  OptionField field;
  // What the option does, in one line.
  std::string_view meaning;
  // Only the desktop program uses it; the command line has no use for it.
  bool desktopOnly = false;
  // Why the command line never sets it; empty when `--set` may.
  std::string_view heldReason = {};
};

// Every option of the record, in the record's order, with the folder
// history as one entry named "LastFolder".
std::span<const OptionEntry> OptionTable();

// The entry of that exact name (names are case-sensitive, as they are
// stored), or null. "FolderCount" and "LastFolder1", "LastFolder2" ... name
// the folder history's entry.
const OptionEntry* FindOption(std::string_view name);

// The command line may set the option: `convert --set` takes it, and
// `settings set` too when a save keeps it.
bool CommandLineSets(const OptionEntry& option);

// The values an option takes, for messages: "0, 1, true or false",
// "0 to 4", "2, 3 or 4" ...
std::string AcceptedValuesText(const OptionEntry& option);

}  // namespace tarvella

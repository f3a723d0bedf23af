#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/colours.h"
#include "app/settings_record.h"

namespace tarvella {

enum class SettingType { Boolean, Integer, ColourValue, Text };

// One option of the settings record that `--set Name=Value` may change. The
// integer options list the values they accept: either a closed range or a
// set of single values, as the options dialog and the engine know them.
struct SettableOption {
  std::string_view name;
  SettingType type = SettingType::Boolean;
  // Integers only: the accepted values, min..max, or exactly `choices` when
  // that is not empty.
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::span<const int> choices = {};
  std::variant<bool SettingsRecord::*, int SettingsRecord::*, Colour SettingsRecord::*,
               std::string SettingsRecord::*>
      field;
};

// Every option a user may set from the command line, in the record's order.
// The source and destination paths come from SOURCE and DEST, the folder
// history and the window state belong to the desktop program: none of them
// is here.
std::span<const SettableOption> SettableOptions();

// One line per settable option with the values it takes, for --help.
std::string SettableOptionsHelp();

// The option of that exact name (names are case-sensitive, as they are
// stored), or null.
const SettableOption* FindSettableOption(std::string_view name);

// A `--set` argument that names no settable option, carries no '=', or
// gives a value the option does not take. what() says which and why, in a
// form fit for the command line.
class SettingOverrideError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A checked "Name=Value", ready to be put into a record (again and again:
// opening a disc may reload the settings underneath).
struct SettingOverride {
  const SettableOption* option = nullptr;
  std::variant<bool, std::int32_t, Colour, std::string> value;
};

// Parses "Name=Value". Booleans take 0, 1, true or false; integers a decimal
// number in the option's range; colours "#RRGGBB" (as web pages write them)
// or the stored form "0x00BBGGRR" or its decimal value; texts anything,
// the empty text too. Throws SettingOverrideError.
SettingOverride ParseSettingOverride(std::string_view argument);

// All of them, in order; the first bad one throws.
std::vector<SettingOverride> ParseSettingOverrides(std::span<const std::string> arguments);

// Puts the values into the record; a later override of the same option
// wins.
void ApplySettingOverrides(std::span<const SettingOverride> overrides, SettingsRecord& record);

}  // namespace tarvella

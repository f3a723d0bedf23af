// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/setting_overrides.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace tarvella {

namespace {

// This is the largest value the stored 0x00BBGGRR form can hold. A plain hexadecimal or decimal
// colour above it is refused.
constexpr Colour kLargestColour = 0xFFFFFF;

// Only A..Z are lowered, so every other byte, UTF-8 included, passes through unchanged. This lets
// "TRUE" and "True" match.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// A whole decimal or (with base 16) hexadecimal number and nothing else.
template <typename T>
bool ParseWholeNumber(std::string_view text, T& value, int base = 10) {
  // A sign is refused outright for base 16, whatever T is, so "#-00001" and "0x+5" fail before
  // from_chars sees them.
  if (text.empty() || (base == 16 && (text.front() == '-' || text.front() == '+'))) {
    return false;
  }
  const char* end = text.data() + text.size();
  // Both tests are needed. An overflow sets result_out_of_range, and a stop short of the end means
  // trailing text such as "12abc".
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return error == std::errc() && stop == end;
}

bool ParseBoolean(std::string_view text, bool& value) {
  const std::string lower = LowerCase(text);
  if (lower == "1" || lower == "true") {
    value = true;
    return true;
  }
  if (lower == "0" || lower == "false") {
    value = false;
    return true;
  }
  return false;
}

// A non-empty choices list replaces min..max entirely. With neither set, the defaults min = max =
// 0 accept only 0.
bool InRange(const OptionEntry& option, std::int32_t value) {
  if (!option.choices.empty()) {
    return std::find(option.choices.begin(), option.choices.end(), value) != option.choices.end();
  }
  return value >= option.min && value <= option.max;
}

// Stored colours are 0x00BBGGRR; "#RRGGBB" reads the other way round.
bool ParseColour(std::string_view text, Colour& value) {
  std::uint32_t number = 0;
  if (text.starts_with('#')) {
    if (text.size() != 7 || !ParseWholeNumber(text.substr(1), number, 16)) {
      return false;
    }
    // For example, "#112233" gives number 0x112233, so red is 0x11, green 0x22 and blue 0x33, and
    // the stored value is 0x332211.
    const Colour red = (number >> 16) & 0xFF;
    const Colour green = (number >> 8) & 0xFF;
    const Colour blue = number & 0xFF;
    value = red | (green << 8) | (blue << 16);
    return true;
  }
  // Without '#', a "0x" prefix is read in the stored byte order as hexadecimal, and anything else
  // as decimal. Both must stay within kLargestColour.
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  if (!ParseWholeNumber(hex ? text.substr(2) : text, number, hex ? 16 : 10) ||
      number > kLargestColour) {
    return false;
  }
  value = number;
  return true;
}

std::variant<bool, std::int32_t, Colour, std::string> ParseValue(const OptionEntry& option,
                                                                 std::string_view text,
                                                                 std::string_view context) {
  // This builds the error without throwing it, so each case below throws it. The message lists the
  // values the table entry accepts.
  const auto refuse = [&]() -> SettingOverrideError {
    return SettingOverrideError(
        fmt::format("{}: {} takes {}", context, option.name, AcceptedValuesText(option)));
  };
  switch (option.type) {
    case SettingType::Boolean: {
      bool value = false;
      if (!ParseBoolean(text, value)) {
        throw refuse();
      }
      return value;
    }
    case SettingType::Integer: {
      std::int32_t value = 0;
      // from_chars takes no '+', people write one now and then.
      const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
      // The sign test refuses "+-5": after the '+' is stripped, digits starts with '-' but text
      // does not. An int32 overflow fails in ParseWholeNumber.
      if (!ParseWholeNumber(digits, value) || digits.starts_with('-') != text.starts_with('-') ||
          !InRange(option, value)) {
        throw refuse();
      }
      return value;
    }
    case SettingType::ColourValue: {
      Colour value = 0;
      if (!ParseColour(text, value)) {
        throw refuse();
      }
      return value;
    }
    // Any text is taken unchecked, the empty text included.
    case SettingType::Text:
      return std::string(text);
    case SettingType::TextList:
      break;  // the folder history, never set from the command line
  }
  // Only TextList, or a type the switch does not list, gets here, so the folder history always
  // refuses.
  throw refuse();
}

}  // namespace

SettingOverride ParseSettingOverride(std::string_view argument, std::string_view origin) {
  // The context reads like `--set "TitleMode=9"` and starts every message this function and
  // ParseValue throw.
  const std::string context = fmt::format("{} \"{}\"", origin, argument);
  const std::size_t equals = argument.find('=');
  // "=5" has no name and is refused. Since only the first '=' splits, "Name=a=b" gives the value
  // "a=b".
  if (equals == std::string_view::npos || equals == 0) {
    throw SettingOverrideError(context + ": expected Name=Value");
  }
  const std::string_view name = argument.substr(0, equals);
  const OptionEntry* option = FindOption(name);
  if (option == nullptr) {
    throw SettingOverrideError(fmt::format(
        "{}: there is no option named \"{}\" (tarvella settings lists them)", context, name));
  }
  // A held option is refused before its value is parsed, so the message gives the hold's reason,
  // not a value error.
  if (!CommandLineSets(*option)) {
    throw SettingOverrideError(
        fmt::format("{}: {} cannot be set here: {}", context, name, option->heldReason));
  }
  return {option, ParseValue(*option, argument.substr(equals + 1), context)};
}

std::vector<SettingOverride> ParseSettingOverrides(std::span<const std::string> arguments,
                                                   std::string_view origin) {
  std::vector<SettingOverride> overrides;
  // The first argument that throws ends the loop, and the overrides parsed so far are discarded
  // with the vector.
  overrides.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    overrides.push_back(ParseSettingOverride(argument, origin));
  }
  return overrides;
}

// Overrides are assigned in order, so the last one for a field wins. A TextList field matches no
// branch and is left untouched. If a value's kind did not match its field, std::get would throw
// std::bad_variant_access.
void ApplySettingOverrides(std::span<const SettingOverride> overrides, SettingsRecord& record) {
  for (const SettingOverride& setting : overrides) {
    std::visit(
        [&](auto field) {
          using Field = std::remove_reference_t<decltype(record.*field)>;
          // Integer options hold an int, booleans a bool, and so on: the
          // parser chose the value's kind from the same table entry.
          if constexpr (std::is_same_v<Field, bool>) {
            record.*field = std::get<bool>(setting.value);
          } else if constexpr (std::is_same_v<Field, int>) {
            record.*field = std::get<std::int32_t>(setting.value);
          } else if constexpr (std::is_same_v<Field, Colour>) {
            record.*field = std::get<Colour>(setting.value);
          } else if constexpr (std::is_same_v<Field, std::string>) {
            record.*field = std::get<std::string>(setting.value);
          }
        },
        setting.option->field);
  }
}

SettingsLoadResult LoadSettingsWithOverrides(SettingsStore& store, SettingsRecord& record,
                                             bool batchMode,
                                             std::span<const SettingOverride> overrides) {
  SettingsLoadResult loaded = LoadSettings(store, record, batchMode);
  // Overrides go on whatever the load status, so after NoKey, Reset, Unreadable or Damaged they
  // still stand on top of the defaults.
  ApplySettingOverrides(overrides, record);
  return loaded;
}

}  // namespace tarvella

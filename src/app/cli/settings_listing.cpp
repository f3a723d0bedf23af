// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/settings_listing.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "app/cli/json_log_host.h"
#include "settings/settings_persistence.h"

namespace tarvella {

namespace {

using json = nlohmann::ordered_json;

// Written as schemaVersion at the top of the JSON listing.
constexpr int kSchemaVersion = 1;
// Wide enough for true, false, small numbers and #RRGGBB; texts run over.
constexpr std::size_t kValueWidth = 9;
// Wide enough for "default", the longer of the two source names.
constexpr std::size_t kSourceWidth = 8;

std::string Quoted(std::string_view text) {
  return fmt::format("\"{}\"", text);
}

std::string_view TypeName(SettingType type) {
  switch (type) {
    case SettingType::Boolean:
      return "boolean";
    case SettingType::Integer:
      return "integer";
    case SettingType::ColourValue:
      return "colour";
    case SettingType::Text:
      return "text";
    case SettingType::TextList:
      return "textList";
  }
  // Reached only for a type value outside the enum's cases.
  return "";
}

std::string_view SourceName(ValueSource source) {
  return source == ValueSource::Stored ? "stored" : "default";
}

// Colours become their web form through WebColour. Every other field type is handed to json
// directly.
json OptionValueJson(const OptionEntry& option, const SettingsRecord& record) {
  return std::visit(
      [&](auto field) -> json {
        const auto& value = record.*field;
        using Field = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Field, Colour>) {
          return WebColour(value);
        } else {
          return value;
        }
      },
      option.field);
}

// "(desktop, not stored) " before the meaning, or nothing.
std::string Marks(const OptionEntry& option) {
  std::vector<std::string_view> marks;
  if (option.desktopOnly) {
    marks.push_back("desktop");
  }
  if (!IsStoredOption(option.name)) {
    marks.push_back("not stored");
  }
  return marks.empty() ? std::string() : fmt::format("({}) ", fmt::join(marks, ", "));
}

// Text wider than the column is not cut; it widens that cell, and two spaces always follow.
std::string Column(std::string_view text, std::size_t width) {
  return fmt::format("{:<{}}  ", text, std::max(width, text.size()));
}

std::string ListingRow(std::string_view name, std::string_view value, std::string_view fallback,
                       std::string_view source, std::string_view meaning, std::size_t nameWidth) {
  return Column(name, nameWidth) + Column(value, kValueWidth) + Column(fallback, kValueWidth) +
         Column(source, kSourceWidth) + std::string(meaning) + "\n";
}

constexpr std::string_view kLegend =
    "Source: stored = read from the stored settings, default = the built-in value.\n"
    "(not stored): every run starts from the default; convert --set Name=Value changes it "
    "for one run.\n"
    "(desktop): only the desktop program uses it.\n"
    "Store values with: tarvella settings set Name=Value...\n";

}  // namespace

// "stored" requires both a clean load and an option that is persisted. Otherwise the value counts
// as default, even when it equals a stored one.
ValueSource SourceOf(const OptionEntry& option, const SettingsListing& listing) {
  return listing.storedRead && IsStoredOption(option.name) ? ValueSource::Stored
                                                           : ValueSource::Default;
}

// An option can be kept by `settings set` only when the command line may set it and a save
// persists it.
bool Storable(const OptionEntry& option) {
  return CommandLineSets(option) && IsStoredOption(option.name);
}

// Texts are quoted. A list quotes each entry and joins them with spaces, so {"a", "b"} gives "a"
// "b", and an empty list gives "(none)".
std::string OptionValueText(const OptionEntry& option, const SettingsRecord& record) {
  return std::visit(
      [&](auto field) -> std::string {
        const auto& value = record.*field;
        using Field = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Field, bool>) {
          return value ? "true" : "false";
        } else if constexpr (std::is_same_v<Field, int>) {
          return std::to_string(value);
        } else if constexpr (std::is_same_v<Field, Colour>) {
          return WebColour(value);
        } else if constexpr (std::is_same_v<Field, std::string>) {
          return Quoted(value);
        } else {
          std::vector<std::string> entries;
          std::transform(value.begin(), value.end(), std::back_inserter(entries), Quoted);
          return entries.empty() ? "(none)" : fmt::format("{}", fmt::join(entries, " "));
        }
      },
      option.field);
}

// The name column is as wide as the longest name in the table. Defaults come from a
// default-constructed record.
std::string SettingsListingText(const SettingsListing& listing) {
  const SettingsRecord defaults;
  std::size_t nameWidth = 0;
  for (const OptionEntry& option : OptionTable()) {
    nameWidth = std::max(nameWidth, option.name.size());
  }
  std::string text = "Settings: " + listing.location + "\n\n";
  text += ListingRow("Name", "Value", "Default", "Source", "Meaning", nameWidth);
  for (const OptionEntry& option : OptionTable()) {
    text += ListingRow(option.name, OptionValueText(option, listing.current),
                       OptionValueText(option, defaults), SourceName(SourceOf(option, listing)),
                       Marks(option) + std::string(option.meaning), nameWidth);
  }
  return text + "\n" + std::string(kLegend);
}

// One object per option, with the same value, default and source as the text listing, plus
// storability and the accepted values.
nlohmann::ordered_json SettingsListingJson(const SettingsListing& listing) {
  const SettingsRecord defaults;
  json options = json::array();
  for (const OptionEntry& option : OptionTable()) {
    options.push_back({
        {"name", option.name},
        {"type", TypeName(option.type)},
        {"value", OptionValueJson(option, listing.current)},
        {"default", OptionValueJson(option, defaults)},
        {"source", SourceName(SourceOf(option, listing))},
        {"stored", IsStoredOption(option.name)},
        {"storable", Storable(option)},
        {"desktopOnly", option.desktopOnly},
        {"accepts", AcceptedValuesText(option)},
        {"meaning", option.meaning},
    });
  }
  return {
      {"schemaVersion", kSchemaVersion},
      {"location", listing.location},
      {"warnings", listing.warnings},
      {"options", std::move(options)},
  };
}

}  // namespace tarvella

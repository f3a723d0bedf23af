/*
 * Checks `--set Name=Value` arguments against a constant table of settable options and writes the
 * checked values into a SettingsRecord. Each table entry pairs a name and a value type with a
 * pointer to a record member, plus a range or a list of choices for integers. ParseSettingOverride
 * splits the argument, finds the entry by exact name and parses the value into the variant
 * alternative that matches the entry's type. ApplySettingOverrides later visits the member pointer
 * to store that alternative. AcceptedText turns an entry into both the error text and the help
 * line, so each entry's range is written down only once.
 */
#include "app/cli/setting_overrides.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace tarvella {

namespace {

using R = SettingsRecord;

// This is a marker as well as a bound: AcceptedText prints "an integer" for it instead of a range,
// as it does for RecutMode, which spans the whole int32 range.
constexpr std::int32_t kAnyInteger = std::numeric_limits<std::int32_t>::max();
// 16777215 is the largest 24-bit value and the upper limit for colours given as plain or 0x
// numbers.
constexpr Colour kLargestColour = 0xFFFFFF;

// The menu loop knows CellID, VobID and PTS only.
constexpr std::array<int, 3> kMenuModes = {0, 1, 4};
constexpr std::array<int, 3> kScenaristVersions = {2, 3, 4};
constexpr std::array<int, 2> kMemoryManagers = {1, 2};

// The builders leave min and max at 0 and choices empty wherever they do not apply. Integer sets a
// range with no choices, while Choice sets choices and leaves the range at 0..0, which InRange
// then ignores.
SettableOption Boolean(std::string_view name, bool R::*field) {
  return {.name = name, .type = SettingType::Boolean, .field = field};
}

SettableOption Integer(std::string_view name, int R::*field, std::int32_t min, std::int32_t max) {
  return {.name = name, .type = SettingType::Integer, .min = min, .max = max, .field = field};
}

// The spans point at namespace-scope constexpr arrays, so they stay valid for the table's whole
// lifetime.
SettableOption Choice(std::string_view name, int R::*field, std::span<const int> choices) {
  return {.name = name, .type = SettingType::Integer, .choices = choices, .field = field};
}

SettableOption ColourOption(std::string_view name, Colour R::*field) {
  return {.name = name, .type = SettingType::ColourValue, .field = field};
}

SettableOption Text(std::string_view name, std::string R::*field) {
  return {.name = name, .type = SettingType::Text, .field = field};
}

// This order is the order of SettableOptions and of the help text. Lookup is a linear search for
// the first exact match.
const std::array kOptions = {
    Boolean("ExtractMenus", &R::ExtractMenus),
    Boolean("ExtractTitles", &R::ExtractTitles),
    Boolean("DeleteSUP", &R::DeleteSUP),
    Boolean("DeletePCM", &R::DeletePCM),
    Boolean("ShowErrorMsg", &R::ShowErrorMsg),
    Boolean("Data", &R::Data),
    Boolean("Tracks", &R::Tracks),
    Boolean("Scenario", &R::Scenario),
    Boolean("TitleMakeSup", &R::TitleMakeSup),
    Integer("SUPMode", &R::SUPMode, 0, 2),
    Boolean("AutoGenerate", &R::AutoGenerate),
    Boolean("CorrectAudio", &R::CorrectAudio),
    // 0 CellID, 1 VobID, 2 Main, 3 Auto Main detection, 4 PTS.
    Integer("TitleMode", &R::TitleMode, 0, 4),
    Choice("MenuMode", &R::MenuMode, kMenuModes),
    Boolean("VideoProcess", &R::VideoProcess),
    Boolean("AdvancedMain", &R::AdvancedMain),
    Boolean("AudioTimeNavigation", &R::AudioTimeNavigation),
    Boolean("RLECompression", &R::RLECompression),
    Boolean("AddSE", &R::AddSE),
    Text("Scenarist", &R::Scenarist),
    Boolean("RunScenarist", &R::RunScenarist),
    Choice("ScenaristVersion", &R::ScenaristVersion, kScenaristVersions),
    Boolean("CorrectAC3Header", &R::CorrectAC3Header),
    Boolean("ScriptNameAsFolder", &R::ScriptNameAsFolder),
    Integer("SetFolder", &R::SetFolder, 0, 2),
    // 0 keeps every angle; a DVD title has at most nine.
    Integer("InsertAngle", &R::InsertAngle, 0, 9),
    Boolean("FullScan", &R::FullScan),
    Integer("AngleType", &R::AngleType, 0, 2),
    Boolean("SolidAudio", &R::SolidAudio),
    Integer("RecutMode", &R::RecutMode, std::numeric_limits<std::int32_t>::min(), kAnyInteger),
    Boolean("AddAudioStub", &R::AddAudioStub),
    Integer("CellSeamlessFlag", &R::CellSeamlessFlag, 0, 1),
    Integer("TitlePTSMode", &R::TitlePTSMode, 0, 2),
    Integer("MenuPTSMode", &R::MenuPTSMode, 0, 2),
    Choice("MemoryManager", &R::MemoryManager, kMemoryManagers),
    Boolean("MainByTitle", &R::MainByTitle),
    Boolean("CorrectVideoBitrate", &R::CorrectVideoBitrate),
    Boolean("CorrectVideoFirstGOPOnly", &R::CorrectVideoFirstGOPOnly),
    Boolean("ClosedCaptionExtract", &R::ClosedCaptionExtract),
    Boolean("ClosedCaptionDeleteInMPEG", &R::ClosedCaptionDeleteInMPEG),
    Boolean("ClosedCaptionDeleteButAttache", &R::ClosedCaptionDeleteButAttache),
    Boolean("ClosedCaptionShowLog", &R::ClosedCaptionShowLog),
    ColourOption("LogColorClosedCaption", &R::LogColorClosedCaption),
    ColourOption("LogColorInterleaving", &R::LogColorInterleaving),
    ColourOption("LogColorAudioPTS", &R::LogColorAudioPTS),
    ColourOption("LogColorSlideShow", &R::LogColorSlideShow),
    ColourOption("LogColorVideoCorrectAspect", &R::LogColorVideoCorrectAspect),
    ColourOption("LogColorVideoCorrectCCaption", &R::LogColorVideoCorrectCCaption),
    ColourOption("LogColorVOBScannerInfo", &R::LogColorVOBScannerInfo),
    ColourOption("LogColorSPEffects", &R::LogColorSPEffects),
    ColourOption("LogColorSPBlankIns", &R::LogColorSPBlankIns),
    ColourOption("LogColorHLSame", &R::LogColorHLSame),
    Boolean("SubPicParseFade", &R::SubPicParseFade),
    Boolean("SubPicParseScroll", &R::SubPicParseScroll),
    Boolean("SubPicParseWipe", &R::SubPicParseWipe),
    Boolean("SubPicParseShowLog", &R::SubPicParseShowLog),
    Boolean("SubStrBlankBmpInsert", &R::SubStrBlankBmpInsert),
    Boolean("SubStrBlankShowLog", &R::SubStrBlankShowLog),
    ColourOption("BlankBmpStubColor", &R::BlankBmpStubColor),
    Text("LanguageFile", &R::LanguageFile),
    Boolean("AutoExit", &R::AutoExit),
    Integer("AutoSaveLog", &R::AutoSaveLog, 0, 2),
    Boolean("SameHLShowLog", &R::SameHLShowLog),
    // Indices into the sixteen contrast levels of a subpicture.
    Integer("ContrastE1", &R::ContrastE1, 0, 15),
    Integer("ContrastE2", &R::ContrastE2, 0, 15),
    Integer("ContrastP", &R::ContrastP, 0, 15),
    Integer("ContrastBg", &R::ContrastBg, 0, 15),
    Boolean("PaletteOne", &R::PaletteOne),
};

// A record name that exists but may not be set, together with the reason given to the user.
struct HeldOption {
  std::string_view name;
  std::string_view reason;
};

// Names of the record that exist but are not the command line's to set.
constexpr std::array<HeldOption, 6> kHeldOptions = {{
    {"LastOpenPath", "the source is SOURCE"},
    {"LastOpenProjectPath", "the destination is DEST"},
    {"ActivePage", "it belongs to the desktop program's options dialog"},
    {"LogVisible", "it belongs to the desktop program's log window"},
    {"FolderCount", "the folder history belongs to the desktop program"},
    {"LastFolder", "the folder history belongs to the desktop program"},
}};

// A name matches when it equals a held name exactly, or when it is "LastFolder" followed by at
// least one digit. So "LastFolder12" matches, while "LastFolderX" matches nothing and falls
// through to the "no option" error.
const HeldOption* FindHeldOption(std::string_view name) {
  for (const HeldOption& held : kHeldOptions) {
    // "LastFolder1", "LastFolder2" ... are the history's entries.
    const bool history_entry = held.name == "LastFolder" && name.starts_with(held.name) &&
                               name.size() > held.name.size() &&
                               std::all_of(name.begin() + held.name.size(), name.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
    if (held.name == name || history_entry) {
      return &held;
    }
  }
  return nullptr;
}

// Only ASCII A–Z are folded. Every other byte is left as it is, and no locale is consulted.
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
  // from_chars never accepts '+', and for a signed type it would accept '-' in base 16 too, so
  // signs are refused up front for hex. For example, "#-12345" fails here.
  if (text.empty() || (base == 16 && (text.front() == '-' || text.front() == '+'))) {
    return false;
  }
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // The whole text must be consumed, so "12abc" fails. A number too big for T fails with
  // result_out_of_range.
  return error == std::errc() && stop == end;
}

// Used both in `--set` error messages and in the help text. Choices are joined with a final "or":
// {0, 1, 4} gives "0, 1 or 4" and {1, 2} gives "1 or 2". A range reads like "0 to 4".
std::string AcceptedText(const SettableOption& option) {
  switch (option.type) {
    case SettingType::Boolean:
      return "0, 1, true or false";
    case SettingType::ColourValue:
      return "a colour: #RRGGBB, 0x00BBGGRR or a number up to 16777215";
    case SettingType::Text:
      return "any text";
    case SettingType::Integer:
      break;
  }
  if (!option.choices.empty()) {
    std::string text;
    for (std::size_t index = 0; index < option.choices.size(); ++index) {
      if (index > 0) {
        text += index + 1 == option.choices.size() ? " or " : ", ";
      }
      text += std::to_string(option.choices[index]);
    }
    return text;
  }
  if (option.max == kAnyInteger) {
    return "an integer";
  }
  return fmt::format("{} to {}", option.min, option.max);
}

// Case-insensitive, so "TRUE" and "False" are accepted. Words such as "yes" are refused.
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

// When an option lists choices, they replace min and max entirely.
bool InRange(const SettableOption& option, std::int32_t value) {
  if (!option.choices.empty()) {
    return std::find(option.choices.begin(), option.choices.end(), value) != option.choices.end();
  }
  return value >= option.min && value <= option.max;
}

// Stored colours are 0x00BBGGRR; "#RRGGBB" reads the other way round.
bool ParseColour(std::string_view text, Colour& value) {
  std::uint32_t number = 0;
  // Exactly six hex digits after '#'. For example, "#112233" gives red 0x11, green 0x22 and blue
  // 0x33, which are stored as 0x00332211.
  if (text.starts_with('#')) {
    if (text.size() != 7 || !ParseWholeNumber(text.substr(1), number, 16)) {
      return false;
    }
    const Colour red = (number >> 16) & 0xFF;
    const Colour green = (number >> 8) & 0xFF;
    const Colour blue = number & 0xFF;
    value = red | (green << 8) | (blue << 16);
    return true;
  }
  // A bare "0x" leaves an empty text, which ParseWholeNumber refuses. In decimal a '-' fails
  // because number is unsigned.
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  if (!ParseWholeNumber(hex ? text.substr(2) : text, number, hex ? 16 : 10) ||
      number > kLargestColour) {
    return false;
  }
  value = number;
  return true;
}

// Returns the variant alternative that matches the option's type. Every refusal quotes the whole
// argument and what the option accepts.
std::variant<bool, std::int32_t, Colour, std::string> ParseValue(const SettableOption& option,
                                                                 std::string_view text,
                                                                 std::string_view argument) {
  const auto refuse = [&]() -> SettingOverrideError {
    return SettingOverrideError(
        fmt::format("--set \"{}\": {} takes {}", argument, option.name, AcceptedText(option)));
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
    // Any text is accepted here, including the empty text.
    case SettingType::Text:
      return std::string(text);
  }
  // Reached only for a type value outside the enum's four cases.
  throw refuse();
}

}  // namespace

std::span<const SettableOption> SettableOptions() {
  return kOptions;
}

// An exact, case-sensitive linear search over the table.
const SettableOption* FindSettableOption(std::string_view name) {
  for (const SettableOption& option : kOptions) {
    if (option.name == name) {
      return &option;
    }
  }
  return nullptr;
}

SettingOverride ParseSettingOverride(std::string_view argument) {
  // The split is at the first '=', so "Scenarist=a=b" gives the value "a=b". An empty value still
  // reaches ParseValue, where only text options accept it.
  const std::size_t equals = argument.find('=');
  // A missing name ("=1") is refused just like a missing '='.
  if (equals == std::string_view::npos || equals == 0) {
    throw SettingOverrideError(fmt::format("--set \"{}\": expected Name=Value", argument));
  }
  const std::string_view name = argument.substr(0, equals);
  const std::string_view value = argument.substr(equals + 1);
  const SettableOption* option = FindSettableOption(name);
  if (option == nullptr) {
    // Names held back for the desktop program or for SOURCE and DEST get their reason. Other names
    // point the user to the help.
    if (const HeldOption* held = FindHeldOption(name)) {
      throw SettingOverrideError(
          fmt::format("--set \"{}\": {} cannot be set here: {}", argument, name, held->reason));
    }
    throw SettingOverrideError(fmt::format(
        "--set \"{}\": there is no option named \"{}\" (tarvella convert --help lists them)",
        argument, name));
  }
  return {option, ParseValue(*option, value, argument)};
}

std::vector<SettingOverride> ParseSettingOverrides(std::span<const std::string> arguments) {
  std::vector<SettingOverride> overrides;
  overrides.reserve(arguments.size());
  // The first bad argument throws, and the partly filled vector is discarded.
  for (const std::string& argument : arguments) {
    overrides.push_back(ParseSettingOverride(argument));
  }
  return overrides;
}

// Overrides are applied in the given order, so for an option given twice the last value stays in
// the record.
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
          } else {
            record.*field = std::get<std::string>(setting.value);
          }
        },
        setting.option->field);
  }
}

// Names are left-aligned in a 30-character column. A longer name pushes its accepted text to the
// right.
std::string SettableOptionsHelp() {
  std::string text = "Options for --set Name=Value (the stored settings are the starting point):\n";
  for (const SettableOption& option : kOptions) {
    text += fmt::format("  {:<30} {}\n", option.name, AcceptedText(option));
  }
  return text;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/bash_completion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/bash_completion_logic.h"
#include "app/cli/settings_listing.h"
#include "settings/option_table.h"

namespace tarvella {

namespace {

constexpr std::size_t kLineWidth = 100;
// An integer option offers its range only while the list stays short.
constexpr std::int64_t kMostListedValues = 16;
constexpr std::string_view kBooleanValues = "0 1 true false";

using Words = std::vector<std::string>;

// One command of the program, named by its path of subcommand names ("" for
// the program itself, "settings set").
struct CommandEntry {
  std::string path;
  const CLI::App* command = nullptr;
};

// A case arm: the patterns it matches and the value it gives REPLY.
using CaseArm = std::pair<Words, std::string>;

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string Joined(const std::string& path, std::string_view word) {
  return path.empty() ? std::string(word) : path + " " + std::string(word);
}

// The words joined by `separator`, or by `lineBreak` where a word and what
// a break would end the line with reach past the line's width. `column` is
// where the first word stands.
std::string Wrapped(const Words& words, std::string_view separator, std::string_view lineBreak,
                    std::size_t column) {
  const std::size_t lineEnd = lineBreak.find('\n');
  std::string text;
  std::size_t width = column;
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (index > 0) {
      const bool breaks = width + separator.size() + words[index].size() + lineEnd > kLineWidth;
      text += breaks ? std::string(lineBreak) : std::string(separator);
      width = breaks ? lineBreak.size() - lineEnd - 1 : width + separator.size();
    }
    text += words[index];
    width += words[index].size();
  }
  return text;
}

// NAME='WORD WORD ...' after `head` (the indent and the name), the words
// wrapped onto indented lines.
std::string WordsAssignment(std::string_view head, const Words& words) {
  return std::string(head) + "=" + ShellQuoted(Wrapped(words, " ", "\n  ", head.size() + 2));
}

void CollectCommands(const CLI::App& command, const std::string& path,
                     std::vector<CommandEntry>& entries) {
  entries.push_back({path, &command});
  for (const CLI::App* subcommand : command.get_subcommands({})) {
    CollectCommands(*subcommand, Joined(path, subcommand->get_name()), entries);
  }
}

Words SubcommandNames(const CLI::App& command) {
  Words names;
  for (const CLI::App* subcommand : command.get_subcommands({})) {
    names.push_back(subcommand->get_name());
  }
  return names;
}

Words OptionNames(const CLI::Option& option) {
  Words names;
  for (const std::string& name : option.get_snames()) {
    names.push_back("-" + name);
  }
  for (const std::string& name : option.get_lnames()) {
    names.push_back("--" + name);
  }
  return names;
}

bool IsNamed(const CLI::Option* option) {
  return option->nonpositional();
}

bool IsPositional(const CLI::Option* option) {
  return !option->nonpositional();
}

// The options a command takes after its name: its own and, where a command
// passes the options it does not know on to its parent, the parent's.
std::vector<const CLI::Option*> VisibleOptions(const CLI::App& command) {
  std::vector<const CLI::Option*> visible;
  for (const CLI::App* app = &command; app != nullptr;
       app = app->get_fallthrough() ? app->get_parent() : nullptr) {
    for (const CLI::Option* option : app->get_options(IsNamed)) {
      // -h,--help stands in every command; the nearest one answers.
      const bool shadowed = std::any_of(visible.begin(), visible.end(), [&](const auto* known) {
        return OptionNames(*known) == OptionNames(*option);
      });
      if (!shadowed) {
        visible.push_back(option);
      }
    }
  }
  return visible;
}

// The values a type like "FLOAT:{25,29.97,30}" lists, as the help shows
// them.
std::string ListedValues(std::string_view type) {
  const std::size_t open = type.find(":{");
  if (open == std::string_view::npos || !type.ends_with('}')) {
    return {};
  }
  std::string values(type.substr(open + 2, type.size() - open - 3));
  std::replace(values.begin(), values.end(), ',', ' ');
  return values;
}

// What an option's value or a positional completes to, as _tarvella_values
// names it; nothing for a flag.
std::optional<std::string> ValueCompletion(const CommandLine& line, const CLI::Option& option) {
  if (&option == line.overrideOption) {
    return "@override";
  }
  if (&option == line.storedAssignments) {
    return "@stored";
  }
  if (option.get_expected_max() == 0) {
    return std::nullopt;
  }
  if (IsPositional(&option) || option.get_type_name() == "FILE") {
    return "@files";
  }
  return ShellQuoted(ListedValues(option.get_type_name()));
}

std::string CommandFunction(const std::vector<CommandEntry>& commands) {
  std::string text =
      "# The subcommands and options of a command, named by its path of subcommand\n"
      "# names (\"\" for the program itself).\n"
      "_tarvella_command() {\n"
      "  case $1 in\n";
  for (const CommandEntry& entry : commands) {
    Words options;
    for (const CLI::Option* option : VisibleOptions(*entry.command)) {
      const Words names = OptionNames(*option);
      options.insert(options.end(), names.begin(), names.end());
    }
    text +=
        fmt::format("    {})\n{}\n{}\n      ;;\n", ShellQuoted(entry.path),
                    WordsAssignment("      _tarvella_subcommands", SubcommandNames(*entry.command)),
                    WordsAssignment("      _tarvella_options", options));
  }
  return text + "  esac\n}\n";
}

// "PATH OPTION" for each name of an option that takes a value, "PATH" for
// the positionals of a command.
std::vector<CaseArm> ValueArms(const CommandLine& line, const std::vector<CommandEntry>& commands) {
  std::vector<CaseArm> arms;
  for (const CommandEntry& entry : commands) {
    for (const CLI::Option* option : VisibleOptions(*entry.command)) {
      if (const auto completion = ValueCompletion(line, *option)) {
        Words keys;
        for (const std::string& name : OptionNames(*option)) {
          keys.push_back(ShellQuoted(Joined(entry.path, name)));
        }
        arms.emplace_back(std::move(keys), *completion);
      }
    }
    // The positionals of a command complete alike: the first one says how.
    const std::vector<const CLI::Option*> positionals = entry.command->get_options(IsPositional);
    if (!positionals.empty()) {
      if (const auto completion = ValueCompletion(line, *positionals.front())) {
        arms.emplace_back(Words{ShellQuoted(entry.path)}, *completion);
      }
    }
  }
  return arms;
}

// "PATTERN | ...) REPLY=VALUE ;;", the value on a line of its own where the
// arm would reach past the line's width.
std::string CaseArmText(const CaseArm& arm) {
  const std::string head = "    " + Wrapped(arm.first, " | ", " | \\\n      ", 4) + ")";
  const std::string assignment = "REPLY=" + arm.second;
  const std::string oneLine = head + " " + assignment + " ;;";
  const std::size_t lastLineStart = oneLine.rfind('\n') + 1;  // 0 without a break
  if (oneLine.size() - lastLineStart <= kLineWidth) {
    return oneLine + "\n";
  }
  return head + "\n      " + assignment + "\n      ;;\n";
}

std::string CaseArmsText(const std::vector<CaseArm>& arms) {
  std::string text;
  for (const CaseArm& arm : arms) {
    text += CaseArmText(arm);
  }
  return text;
}

std::string ValuesFunction(const CommandLine& line, const std::vector<CommandEntry>& commands) {
  return "# What the value of an option (\"PATH OPTION\") or an argument of a command\n"
         "# (\"PATH\") completes to: @files, @override (the names convert --set takes),\n"
         "# @stored (the names settings set takes) or the words listed. Fails for a\n"
         "# flag.\n"
         "_tarvella_values() {\n"
         "  case $1 in\n" +
         CaseArmsText(ValueArms(line, commands)) +
         "    *) return 1 ;;\n"
         "  esac\n"
         "}\n";
}

std::string SettingValues(const OptionEntry& option) {
  switch (option.type) {
    case SettingType::Boolean:
      return std::string(kBooleanValues);
    case SettingType::Integer:
      break;
    case SettingType::ColourValue:
    case SettingType::Text:
    case SettingType::TextList:
      return {};
  }
  if (!option.choices.empty()) {
    return fmt::format("{}", fmt::join(option.choices, " "));
  }
  const std::int64_t count = std::int64_t{option.max} - option.min + 1;
  if (count > kMostListedValues) {
    return {};
  }
  Words values;
  for (std::int64_t value = option.min; value <= option.max; ++value) {
    values.push_back(std::to_string(value));
  }
  return fmt::format("{}", fmt::join(values, " "));
}

// One arm per list of values, in the order of the option table.
std::vector<CaseArm> SettingValueArms() {
  std::vector<CaseArm> arms;
  for (const OptionEntry& option : OptionTable()) {
    const std::string values = SettingValues(option);
    if (!CommandLineSets(option) || values.empty()) {
      continue;
    }
    const std::string quoted = ShellQuoted(values);
    auto arm = std::find_if(arms.begin(), arms.end(),
                            [&](const CaseArm& known) { return known.second == quoted; });
    if (arm == arms.end()) {
      arms.emplace_back(Words{}, quoted);
      arm = arms.end() - 1;
    }
    arm->first.emplace_back(option.name);
  }
  return arms;
}

Words SettingNames(bool (*accepts)(const OptionEntry&)) {
  Words names;
  for (const OptionEntry& option : OptionTable()) {
    if (accepts(option)) {
      names.emplace_back(option.name);
    }
  }
  return names;
}

std::string SettingsData() {
  return "# The options of the option table that convert --set and settings set take.\n" +
         WordsAssignment("_tarvella_override_names", SettingNames(CommandLineSets)) + "\n" +
         WordsAssignment("_tarvella_stored_names", SettingNames(Storable)) +
         "\n\n"
         "# The values of an option of the option table.\n"
         "_tarvella_setting_values() {\n"
         "  case $1 in\n" +
         CaseArmsText(SettingValueArms()) +
         "    *) REPLY='' ;;\n"
         "  esac\n"
         "}\n";
}

}  // namespace

std::string BashCompletionScript(const CommandLine& line) {
  std::vector<CommandEntry> commands;
  CollectCommands(line.app, "", commands);
  return "# shellcheck shell=bash\n"
         "# bash completion for tarvella, written by the build from the program's own\n"
         "# command line and option table.\n\n" +
         CommandFunction(commands) + "\n" + ValuesFunction(line, commands) + "\n" + SettingsData() +
         "\n" + std::string(kBashCompletionLogic) + "\ncomplete -F _tarvella tarvella\n";
}

}  // namespace tarvella

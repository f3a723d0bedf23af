// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/program_arguments.h"

#include "version.h"

namespace tarvella::gui {

std::optional<int> AnswerHelpOrVersion(std::span<char* const> arguments, const ProgramUsage& usage,
                                       std::ostream& out) {
  // The desktop programs take one argument (or --batch NAME): only the first
  // can ask for help.
  if (arguments.size() < 2) {
    return std::nullopt;
  }
  const std::string_view first = arguments[1];
  if (first == "--help" || first == "-h") {
    out << usage.help;
    return 0;
  }
  if (first == "--version") {
    out << usage.name << ' ' << kVersion << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace tarvella::gui

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace tarvella::gui {

// What a desktop program tells about itself on the command line.
struct ProgramUsage {
  std::string_view name;
  // The help text from its first line ("Usage: ...") to its end.
  std::string_view help;
};

// --help and --version are answered on standard output before any window is
// made, so that they work without a display (help2man, a terminal over ssh).
// Returns the exit status when one of them was asked for; otherwise the
// program goes on with its arguments.
std::optional<int> AnswerHelpOrVersion(std::span<char* const> arguments, const ProgramUsage& usage,
                                       std::ostream& out);

}  // namespace tarvella::gui

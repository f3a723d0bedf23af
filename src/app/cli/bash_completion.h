// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "app/cli/command_line.h"

namespace tarvella {

// The bash completion script of `tarvella` (complete -F _tarvella tarvella):
// its commands and options are the command line's, the names and values that
// `convert --set` and `settings set` complete to are the option table's.
std::string BashCompletionScript(const CommandLine& line);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tarvella {

// The command line that a Windows program started with it splits back into
// exactly these arguments. Windows hands a new process one string, which the
// C runtime (and CommandLineToArgvW) cuts at blanks outside quotes, with
// backslashes special only before a quote.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace tarvella

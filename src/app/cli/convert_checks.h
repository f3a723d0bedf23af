// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/cli/command_report.h"
#include "settings/setting_overrides.h"
#include "settings/settings_record.h"

namespace tarvella {

// What `tarvella convert` refuses before it starts, each as one line that
// names the option or path at fault. The engine would refuse the same things
// later, after work, or in the words of the desktop program's message boxes.

// DEST must be a folder, or one that can be made in a folder that exists.
// Makes it when it is missing, as the run would.
std::optional<CommandError> PrepareDestination(const std::filesystem::path& destination);

// A project folder that is not empty is replaced only with --yes.
std::optional<CommandError> ProjectFolderInTheWay(const std::filesystem::path& projectFolder,
                                                  bool replace);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvella {

// The user's home folder; empty when the system names none.
std::filesystem::path HomeFolder();

// A default folder of that name where the system keeps fixed folders for
// its defaults: "C:\<name>\" on Windows, a folder in the home folder
// elsewhere; always with a final separator.
std::string DefaultFolderNamed(std::string_view name);

// Where work goes until the user chooses a folder: "C:\Tarvella\" on
// Windows, a folder "Tarvella" in the home folder elsewhere.
std::string DefaultWorkFolder();

}  // namespace tarvella

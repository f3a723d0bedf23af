// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace tarvella {

// The name of the script file: with `nameAsFolder`, the project folder's own
// name + ".scp" (a separator at the end of the path does not count); else,
// and when the folder has no name of its own (a root, a drive), "script.scp".
std::string ScriptFileName(const std::filesystem::path& projectFolder, bool nameAsFolder);

// The script file in the project folder.
std::filesystem::path ScriptFilePath(const std::filesystem::path& projectFolder, bool nameAsFolder);

}  // namespace tarvella

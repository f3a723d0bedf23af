// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvella {

// Where the authoring program, which runs on Windows, finds a file of the
// project. When `windowsProjectFolder` names the Windows folder the project
// will be copied to ("D:\Projects\MyDisc\"), a file inside the project
// folder is that folder + its path relative to the project folder, with
// "\" separators. Otherwise a Windows build writes the real path, and any
// other system the path on Wine's drive Z:, which shows the whole file
// system: /home/user/p/x.m2v is Z:\home\user\p\x.m2v.
std::string ScenaristPath(const std::filesystem::path& file,
                          const std::filesystem::path& projectFolder,
                          std::string_view windowsProjectFolder);

// The path on Wine's drive Z: of an absolute path.
std::string WineDrivePath(const std::filesystem::path& file);

// The Windows folder + the file's path relative to the project folder; empty
// when the file does not lie inside the project folder.
std::string CopiedProjectPath(const std::filesystem::path& file,
                              const std::filesystem::path& projectFolder,
                              std::string_view windowsProjectFolder);

}  // namespace tarvella

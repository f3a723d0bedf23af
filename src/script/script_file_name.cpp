// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_file_name.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultScriptName = "script.scp";
constexpr const char* kScriptExtension = ".scp";

// "/p/MyDisc/" names the folder MyDisc as well as "/p/MyDisc" does.
fs::path WithoutTrailingSeparators(fs::path folder) {
  // A trailing separator leaves an empty filename, and each parent_path step strips one, so
  // "/p/MyDisc//" becomes "/p/MyDisc". The relative-path test stops the loop at a bare root such
  // as "/", which never has a filename.
  while (!folder.has_filename() && folder.has_relative_path()) {
    folder = folder.parent_path();
  }
  return folder;
}

}  // namespace

std::string ScriptFileName(const fs::path& projectFolder, bool nameAsFolder) {
  if (!nameAsFolder) {
    return kDefaultScriptName;
  }
  const fs::path name = WithoutTrailingSeparators(projectFolder).filename();
  // A root, "." or ".." gives no usable folder name, so the default name is used.
  if (name.empty() || name == "." || name == "..") {
    return kDefaultScriptName;
  }
  return name.string() + kScriptExtension;
}

fs::path ScriptFilePath(const fs::path& projectFolder, bool nameAsFolder) {
  return projectFolder / ScriptFileName(projectFolder, nameAsFolder);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/convert_checks.h"

#include <system_error>

#include "project/project_cleanup.h"

namespace tarvella {

namespace fs = std::filesystem;

std::optional<CommandError> PrepareDestination(const fs::path& destination) {
  const std::string name = destination.string();
  std::error_code error;
  // The error_code overload does not throw; a missing DEST gives a status that is neither a
  // directory nor existing, so it falls through to be made.
  const fs::file_status status = fs::status(destination, error);
  if (fs::is_directory(status)) {
    return std::nullopt;
  }
  if (fs::exists(status)) {
    return CommandError{.message = "the destination " + name + " is not a folder", .path = name};
  }
  // The absolute, normalised form lets parent_path name the real parent: "out/" in /home/u becomes
  // /home/u/out/, trimmed to /home/u/out, whose parent is /home/u.
  fs::path folder = fs::absolute(destination, error).lexically_normal();
  if (folder.has_relative_path() && folder.filename().empty()) {
    folder = folder.parent_path();  // "dest/" names the folder dest
  }
  const fs::path parent = folder.parent_path();
  if (!fs::is_directory(parent, error)) {
    return CommandError{.message = "the destination " + name + " cannot be made: its parent " +
                                   parent.string() + " is not a folder that exists",
                        .path = name};
  }
  // A false return with no error means the folder already exists, which counts as success.
  if (!fs::create_directory(destination, error) && error) {
    return CommandError{
        .message = "the destination " + name + " cannot be made: " + error.message(), .path = name};
  }
  return std::nullopt;
}

std::optional<CommandError> ProjectFolderInTheWay(const fs::path& projectFolder, bool replace) {
  // With --yes no check is made; without it, only a folder IsFolderEmpty accepts passes.
  if (replace || IsFolderEmpty(projectFolder)) {
    return std::nullopt;
  }
  const std::string name = projectFolder.string();
  return CommandError{
      .message = "the project folder " + name + " is not empty: --yes replaces the project in it",
      .path = name};
}

}  // namespace tarvella

#include "app/cli/convert_checks.h"

#include <algorithm>
#include <system_error>

#include "engine/demux_mode_refusal.h"
#include "project/project_cleanup.h"

namespace tarvella {

namespace {

namespace fs = std::filesystem;

// The engine's refusal begins with the option's name ("TitleMode 2 (Main)
// is not available yet: …").
bool ChosenByOverride(const std::string& refusal, std::span<const SettingOverride> overrides) {
  const std::string name = refusal.substr(0, refusal.find(' '));
  return std::any_of(overrides.begin(), overrides.end(), [&name](const SettingOverride& o) {
    return o.option != nullptr && o.option->name == name;
  });
}

}  // namespace

std::optional<CommandError> RefusedDemuxMode(const SettingsRecord& settings,
                                             std::span<const SettingOverride> overrides) {
  // The command line has no VTS list, so no title set's Main mode box.
  const std::optional<std::string> refusal = UnsupportedDemuxMode(settings, false);
  if (!refusal) {
    return std::nullopt;
  }
  std::string message = *refusal;
  if (!ChosenByOverride(message, overrides)) {
    message += " The stored settings choose it; --set overrides them for this run.";
  }
  return CommandError{.status = kExitUsage, .message = std::move(message)};
}

std::optional<CommandError> PrepareDestination(const fs::path& destination) {
  const std::string name = destination.string();
  std::error_code error;
  const fs::file_status status = fs::status(destination, error);
  if (fs::is_directory(status)) {
    return std::nullopt;
  }
  if (fs::exists(status)) {
    return CommandError{.message = "the destination " + name + " is not a folder", .path = name};
  }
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
  if (!fs::create_directory(destination, error) && error) {
    return CommandError{
        .message = "the destination " + name + " cannot be made: " + error.message(), .path = name};
  }
  return std::nullopt;
}

std::optional<CommandError> ProjectFolderInTheWay(const fs::path& projectFolder, bool replace) {
  if (replace || IsFolderEmpty(projectFolder)) {
    return std::nullopt;
  }
  const std::string name = projectFolder.string();
  return CommandError{
      .message = "the project folder " + name + " is not empty: --yes replaces the project in it",
      .path = name};
}

}  // namespace tarvella

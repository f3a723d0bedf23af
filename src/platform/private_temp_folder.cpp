// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/private_temp_folder.h"

#include <cstdlib>
#include <system_error>

#include "platform/default_paths.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvella {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramFolder = "tarvella";

#ifndef _WIN32
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
#endif

// Relative values in these variables are invalid and are ignored.
bool UsableFolder(const std::string& value) {
  return !value.empty() && fs::path(value).is_absolute();
}

}  // namespace

fs::path PrivateTempFolderOf(const UserFolderEnvironment& environment) {
  if (UsableFolder(environment.runtimeFolder)) {
    return fs::path(environment.runtimeFolder) / kProgramFolder;
  }
  if (UsableFolder(environment.cacheFolder)) {
    return fs::path(environment.cacheFolder) / kProgramFolder;
  }
  if (environment.home.empty()) {
    return {};
  }
  return environment.home / ".cache" / kProgramFolder;
}

fs::path PrivateTempFolder() {
#ifdef _WIN32
  // The temporary folder of a Windows user lies in the user's profile.
  std::error_code error;
  fs::path folder = fs::temp_directory_path(error);
  return error ? fs::path() : folder;
#else
  return PrivateTempFolderOf(
      {Environment("XDG_RUNTIME_DIR"), Environment("XDG_CACHE_HOME"), HomeFolder()});
#endif
}

bool IsOwnRegularFile(const fs::path& file) {
#ifdef _WIN32
  std::error_code error;
  return fs::symlink_status(file, error).type() == fs::file_type::regular;
#else
  struct stat facts {};
  return ::lstat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
         facts.st_uid == ::geteuid();
#endif
}

}  // namespace tarvella

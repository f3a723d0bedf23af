// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/default_paths.h"

#include <cstdlib>

#include "platform/native_path.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace tarvella {
namespace {

#ifndef _WIN32
// A service started without HOME still has a home in the user database.
std::filesystem::path HomeFromUserDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}
#endif

}  // namespace

std::filesystem::path HomeFolder() {
#ifdef _WIN32
  // The wide form: the narrow environment is in the ANSI code page.
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  return profile != nullptr ? std::filesystem::path(profile) : std::filesystem::path();
#else
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return home;
  }
  return HomeFromUserDatabase();
#endif
}

std::string DefaultFolderNamed(std::string_view name) {
#ifdef _WIN32
  return "C:\\" + std::string(name) + "\\";
#else
  return WithTrailingSeparator((HomeFolder() / name).string());
#endif
}

std::string DefaultWorkFolder() {
  return DefaultFolderNamed("Tarvella");
}

}  // namespace tarvella

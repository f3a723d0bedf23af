// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace tarvella {

// Where other programs of the user leave files for this program to pick up:
// a folder only the user can write to. On Windows the user's own temporary
// folder; elsewhere the folder "tarvella" in $XDG_RUNTIME_DIR, or, without
// one, in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). Never
// the shared /tmp, where anyone could leave a file. Empty when the system
// names no such folder.
std::filesystem::path PrivateTempFolder();

// The same choice from given environment values (empty when unset).
struct UserFolderEnvironment {
  std::string runtimeFolder;  // $XDG_RUNTIME_DIR
  std::string cacheFolder;    // $XDG_CACHE_HOME
  std::filesystem::path home;
};
std::filesystem::path PrivateTempFolderOf(const UserFolderEnvironment& environment);

// A regular file of the user's own, reached without a symbolic link: the
// only kind of file this program takes from that folder (and deletes).
bool IsOwnRegularFile(const std::filesystem::path& file);

}  // namespace tarvella

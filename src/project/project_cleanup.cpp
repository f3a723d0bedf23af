// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/project_cleanup.h"

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_names.h"

namespace tarvella {

namespace {

namespace fs = std::filesystem;

constexpr int kLastTitleSet = 99;

// Only a real folder is entered; a symbolic link or junction to a folder
// reports another type here.
bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// A path with no part after its root ("/", "C:\", "C:", "\\server\share\")
// names a whole file system.
bool IsLexicalRoot(const fs::path& path) {
  return path.lexically_normal().relative_path().empty();
}

bool IsSeparator(fs::path::value_type c) {
  return c == '/' || c == fs::path::preferred_separator;
}

fs::path WithoutTrailingSeparators(const fs::path& path) {
  fs::path::string_type text = path.native();
  while (text.size() > 1 && IsSeparator(text.back())) {
    text.pop_back();
  }
  return text;
}

void DeleteContents(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  for (const fs::path& entry : entries) {
    if (IsRealFolder(entry)) {
      DeleteContents(entry);
    }
    std::error_code ignored;
    fs::remove(entry, ignored);
  }
}

bool HasExtension(const fs::path& file, std::initializer_list<std::string_view> extensions) {
  const std::string extension = file.extension().string();
  for (std::string_view wanted : extensions) {
    if (SameNameIgnoringCase(extension, wanted)) {
      return true;
    }
  }
  return false;
}

// Deletes the files of one folder whose extension is one of `extensions`
// (in any case, as the file system of the disc's home platform matches
// them); subfolders are not searched.
void DeleteFiles(const fs::path& folder, std::initializer_list<std::string_view> extensions) {
  std::error_code error;
  std::vector<fs::path> matching;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!IsRealFolder(it->path()) && HasExtension(it->path(), extensions)) {
      matching.push_back(it->path());
    }
  }
  for (const fs::path& file : matching) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

fs::path TitleSetFolder(const fs::path& projectFolder, int titleSet) {
  return projectFolder / fmt::format("VTS_{:02}", titleSet);
}

// Every Menu and Titles folder of VTS_01 to VTS_99.
template <typename Action>
void ForEachTitleSetDomainFolder(const fs::path& projectFolder, Action action) {
  for (int titleSet = 1; titleSet <= kLastTitleSet; ++titleSet) {
    const fs::path top = TitleSetFolder(projectFolder, titleSet);
    action(top / "Menu");
    action(top / "Titles");
  }
}

}  // namespace

bool IsFileSystemRoot(const fs::path& path) {
  if (IsLexicalRoot(path)) {
    return true;
  }
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return !error && IsLexicalRoot(resolved);
}

bool DeleteTree(const fs::path& folderPath) {
  // With a final separator the system resolves a link to the folder it
  // names; without it the link itself is seen.
  const fs::path folder = WithoutTrailingSeparators(folderPath);
  // Drive roots ("C:\") are three characters long; nothing shorter names a
  // project folder either.
  if (folder.native().size() <= 3 || IsLexicalRoot(folder)) {
    return false;
  }
  std::error_code ignored;
  if (IsRealFolder(folder)) {
    if (IsFileSystemRoot(folder)) {
      return false;
    }
    DeleteContents(folder);
  }
  return fs::remove(folder, ignored);
}

bool IsFolderEmpty(const fs::path& folder) {
  if (!Exists(folder)) {
    return true;
  }
  std::error_code error;
  fs::directory_iterator it(folder, error);
  return !error && it == fs::directory_iterator();
}

void DeleteProjectTree(const fs::path& projectFolder) {
  if (projectFolder.empty()) {
    return;
  }
  DeleteTree(projectFolder / "VMG");
  for (int titleSet = 1; titleSet <= kLastTitleSet; ++titleSet) {
    DeleteTree(TitleSetFolder(projectFolder, titleSet));
  }
  DeleteFiles(projectFolder, {".scp", ".scn", ".log"});
}

void DeleteSupDat(const fs::path& projectFolder) {
  if (projectFolder.empty()) {
    return;
  }
  DeleteFiles(projectFolder / "VMG", {".sup", ".dat"});
  ForEachTitleSetDomainFolder(projectFolder, [](const fs::path& folder) {
    DeleteFiles(folder, {".sup", ".dat"});
  });
}

void DeleteTemporaryFiles(const fs::path& projectFolder) {
  if (projectFolder.empty()) {
    return;
  }
  const fs::path vmgMenu = projectFolder / "VMG" / "Menu";
  DeleteFiles(vmgMenu, {".sup", ".dat", ".vnf", ".times"});
  ForEachTitleSetDomainFolder(projectFolder, [](const fs::path& folder) {
    DeleteFiles(folder, {".vnf", ".times"});
  });
}

}  // namespace tarvella

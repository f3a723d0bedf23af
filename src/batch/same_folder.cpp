// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/same_folder.h"

#include <filesystem>
#include <string>

#include "platform/file_names.h"

namespace tarvella {
namespace {

// The folder as one comparable text.
std::string ComparableFolder(std::string_view folder) {
  // lexically_normal drops "." steps, resolves ".." against earlier steps and joins repeated
  // separators, all without touching the disk.
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  // A final separator leaves an empty filename: "C:/Out/" becomes "C:/Out", while a bare root such
  // as "/" is kept.
  if (!path.has_filename() && path.has_relative_path()) {
    path = path.parent_path();
  }
  std::string text = path.generic_string();
#if defined(_WIN32) || defined(__APPLE__)
  text = UpperCase(text);
#endif
  return text;
}

}  // namespace

bool SameFolder(std::string_view a, std::string_view b) {
  return ComparableFolder(a) == ComparableFolder(b);
}

}  // namespace tarvella

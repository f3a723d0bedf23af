// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/file_text.h"

namespace tarvella::testing {

// Every file of a project by its path inside it, with its bytes, the
// project's own folder in them written as "<project>"; the log, which
// carries clock times, only by its name. Two programs that wrote the same
// project into different folders give equal maps.
inline std::map<std::string, std::string> ProjectFiles(const std::filesystem::path& project) {
  std::map<std::string, std::string> files;
  const std::string folder = project.string();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(project)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    std::string bytes = entry.path().extension() == ".log" ? "" : FileText(entry.path());
    for (std::size_t at = bytes.find(folder); at != std::string::npos;
         at = bytes.find(folder, at)) {
      bytes.replace(at, folder.size(), "<project>");
    }
    files[std::filesystem::relative(entry.path(), project).generic_string()] = std::move(bytes);
  }
  return files;
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/project_label.h"

#include <filesystem>

#include "project/automatic_destination.h"

namespace tarvella {

// Builds a path from the source text and lets DiscFolderName choose the shown name from it.
std::string ProjectLabel(std::string_view sourceFolder) {
  return DiscFolderName(std::filesystem::path(sourceFolder));
}

}  // namespace tarvella

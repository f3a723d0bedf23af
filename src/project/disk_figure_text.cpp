// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/disk_figure_text.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "platform/native_path.h"

namespace tarvella {

double RoundedGigabytes(std::uint64_t bytes) {
  constexpr double kBytesPerGigabyte = 1024.0 * 1024.0 * 1024.0;
  // 1610612736 bytes give 1.5; 1 byte gives 0.
  return std::round(static_cast<double>(bytes) / kBytesPerGigabyte * 1000.0) / 1000.0;
}

std::string GigabytesText(std::uint64_t bytes) {
  // fmt's {} gives a double's shortest form, so 12.5 prints as "12.5", not with trailing zeros.
  return fmt::format("{} Gb", RoundedGigabytes(bytes));
}

std::optional<DiskFigures> FolderDiskFigures(std::string_view folder, const DriveRoots& roots) {
  if (folder.empty()) {
    return std::nullopt;
  }
  // The trailing separator gives the folder in the form the roots are asked about.
  std::filesystem::path path(WithTrailingSeparator(std::string(folder)));
  while (true) {
    if (auto figures = roots.Figures(path)) {
      return figures;
    }
    // "/a/b/" names the folder b; the folder above it is "/a/".
    const std::filesystem::path above = path.parent_path().parent_path();
    // The root's parent is itself, and a relative path runs out to empty; either ends the climb.
    if (above.empty() || above == path.parent_path()) {
      return std::nullopt;
    }
    path = WithTrailingSeparator(above.string());
  }
}

}  // namespace tarvella

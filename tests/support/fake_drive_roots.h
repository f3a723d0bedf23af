// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_roots.h"

namespace tarvella::testing {

// Drive roots with made-up free space and optical labels.
class FakeDriveRoots final : public DriveRoots {
 public:
  struct Root {
    std::filesystem::path path;
    std::optional<std::uint64_t> freeBytes;
  };

  std::vector<Root> roots;
  // Optical volume label per source folder.
  std::map<std::filesystem::path, std::string> labels;

  // In the system's own form, as the real roots are ("C:\\" on Windows).
  std::vector<std::filesystem::path> FixedRoots() const override {
    std::vector<std::filesystem::path> paths;
    for (const Root& root : roots) {
      paths.push_back(std::filesystem::path(root.path).make_preferred());
    }
    return paths;
  }

  std::optional<DiskFigures> Figures(const std::filesystem::path& path) const override {
    for (const Root& root : roots) {
      if (root.path == path && root.freeBytes) {
        return DiskFigures{*root.freeBytes * 2, *root.freeBytes};
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> OpticalVolumeLabel(const std::filesystem::path& path) const override {
    const auto it = labels.find(path);
    if (it == labels.end()) {
      return std::nullopt;
    }
    return it->second;
  }
};

}  // namespace tarvella::testing

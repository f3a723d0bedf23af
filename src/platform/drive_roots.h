// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvella {

// Free space and capacity of the volume that holds a path.
struct DiskFigures {
  std::uint64_t capacity = 0;
  std::uint64_t free = 0;
};

// The figures of the volume holding `path`, or nothing when the system
// cannot tell (no such path, no permission).
std::optional<DiskFigures> DiskFiguresOf(const std::filesystem::path& path);

// The places a project folder may be created automatically and what the
// system knows about the volumes. On Windows these are the fixed drive
// letters; elsewhere the writable local mount points and the user's home
// stand in for them. Tests give their own.
class DriveRoots {
 public:
  virtual ~DriveRoots() = default;

  // Roots of the fixed (local, writable) volumes in a stable order; each
  // ends in a separator.
  virtual std::vector<std::filesystem::path> FixedRoots() const = 0;

  virtual std::optional<DiskFigures> Figures(const std::filesystem::path& path) const = 0;

  // The volume label when `path` lies on an optical disc, else nothing.
  virtual std::optional<std::string> OpticalVolumeLabel(
      const std::filesystem::path& path) const = 0;
};

// The roots of the running system.
class SystemDriveRoots final : public DriveRoots {
 public:
  std::vector<std::filesystem::path> FixedRoots() const override;
  std::optional<DiskFigures> Figures(const std::filesystem::path& path) const override;
  std::optional<std::string> OpticalVolumeLabel(const std::filesystem::path& path) const override;
};

}  // namespace tarvella

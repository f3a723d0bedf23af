// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/drive_roots.h"

#include <algorithm>
#include <system_error>

#include "platform/default_paths.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>

#include <fstream>
#include <sstream>
#endif

namespace tarvella {

std::optional<DiskFigures> DiskFiguresOf(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(path, error);
  if (error) {
    return std::nullopt;
  }
  return DiskFigures{space.capacity, space.available};
}

std::optional<DiskFigures> SystemDriveRoots::Figures(const std::filesystem::path& path) const {
  return DiskFiguresOf(path);
}

#ifdef _WIN32

namespace {

std::filesystem::path DriveRootOf(const std::filesystem::path& path) {
  return path.root_name().empty() ? std::filesystem::path{} : path.root_name() / "\\";
}

}  // namespace

std::vector<std::filesystem::path> SystemDriveRoots::FixedRoots() const {
  std::vector<std::filesystem::path> roots;
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if ((drives & (DWORD{1} << letter)) == 0) {
      continue;
    }
    const std::wstring root = {static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
    if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) {
      roots.emplace_back(root);
    }
  }
  return roots;
}

std::optional<std::string> SystemDriveRoots::OpticalVolumeLabel(
    const std::filesystem::path& path) const {
  const std::wstring root = DriveRootOf(path).wstring();
  if (root.empty() || GetDriveTypeW(root.c_str()) != DRIVE_CDROM) {
    return std::nullopt;
  }
  wchar_t label[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                             0)) {
    return std::nullopt;
  }
  return std::filesystem::path(label).string();
}

#else

namespace {

struct MountPoint {
  std::filesystem::path path;
  std::string type;
  bool readOnly = false;
};

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// /proc/self/mounts writes blanks and backslashes in paths as octal escapes.
std::string UnescapeMountField(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

std::vector<MountPoint> MountPoints() {
  std::vector<MountPoint> mounts;
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device;
    std::string path;
    std::string type;
    std::string options;
    if (!(fields >> device >> path >> type >> options)) {
      continue;
    }
    const bool readOnly = options == "ro" || options.starts_with("ro,");
    mounts.push_back({UnescapeMountField(path), type, readOnly});
  }
  return mounts;
}

// File systems of local disks, as opposed to memory, network, pseudo and
// optical ones.
bool IsDiskFileSystem(const std::string& type) {
  static const char* const kTypes[] = {"ext2",     "ext3",    "ext4", "xfs",    "btrfs", "f2fs",
                                       "vfat",     "exfat",   "ntfs", "ntfs3",  "zfs",   "jfs",
                                       "reiserfs", "hfsplus", "apfs", "fuseblk"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](const char* known) { return type == known; });
}

bool IsOpticalFileSystem(const std::string& type) {
  return type == "iso9660" || type == "udf";
}

bool Writable(const std::filesystem::path& path) {
  return access(path.c_str(), W_OK) == 0;
}

std::filesystem::path WithSeparator(std::filesystem::path path) {
  if (!path.empty() && !path.native().ends_with('/')) {
    path += '/';
  }
  return path;
}

// The mount that holds `path`: the longest mount point that is a prefix.
const MountPoint* MountOf(const std::vector<MountPoint>& mounts,
                          const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
  const std::string text = (error ? path : full).string();
  const MountPoint* best = nullptr;
  for (const MountPoint& mount : mounts) {
    const std::string mountText = mount.path.string();
    const bool inside = text == mountText || mountText == "/" ||
                        (text.starts_with(mountText) && text[mountText.size()] == '/');
    if (inside && (best == nullptr || mountText.size() >= best->path.string().size())) {
      best = &mount;
    }
  }
  return best;
}

}  // namespace

std::vector<std::filesystem::path> SystemDriveRoots::FixedRoots() const {
  std::vector<std::filesystem::path> roots;
  for (const MountPoint& mount : MountPoints()) {
    if (IsDiskFileSystem(mount.type) && !mount.readOnly && Writable(mount.path)) {
      roots.push_back(WithSeparator(mount.path));
    }
  }
  const std::filesystem::path home = HomeFolder();
  if (!home.empty() && Writable(home)) {
    roots.push_back(WithSeparator(home));
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

std::optional<std::string> SystemDriveRoots::OpticalVolumeLabel(
    const std::filesystem::path& path) const {
  const auto mounts = MountPoints();
  const MountPoint* mount = MountOf(mounts, path);
  if (mount == nullptr || !IsOpticalFileSystem(mount->type)) {
    return std::nullopt;
  }
  // Desktop systems mount a disc under a folder named after its label.
  return mount->path.filename().string();
}

#endif

}  // namespace tarvella

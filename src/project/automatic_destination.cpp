#include "project/automatic_destination.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/file_names.h"
#include "platform/native_path.h"

namespace tarvella {

namespace {

// The folder's own name, ignoring a final separator.
std::string LastFolderName(const std::filesystem::path& folder) {
  std::filesystem::path path = folder;
  if (!path.empty() && !path.has_filename()) {
    path = path.parent_path();
  }
  return path.filename().string();
}

std::string SafeFolderName(std::string name) {
  constexpr std::string_view kRefused = "<>:\"/\\|?*";
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kRefused.find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  if (name.empty() || name == "." || name == "..") {
    return kFallbackProjectName;
  }
  return name;
}

// Free space in gigabytes as the disk figures show it, to three decimals.
double FreeGigabytes(const DriveRoots& roots, const std::filesystem::path& root) {
  const auto figures = roots.Figures(root);
  if (!figures) {
    return 0;
  }
  const double gigabytes = static_cast<double>(figures->free) / (1024.0 * 1024.0 * 1024.0);
  return std::round(gigabytes * 1000.0) / 1000.0;
}

}  // namespace

std::string ProjectNameFromSource(const std::filesystem::path& sourceFolder,
                                  const DriveRoots& roots) {
  if (auto label = roots.OpticalVolumeLabel(sourceFolder); label && !label->empty()) {
    return SafeFolderName(*label);
  }
  std::filesystem::path folder = sourceFolder;
  if (!folder.empty() && !folder.has_filename()) {
    folder = folder.parent_path();
  }
  std::string name = folder.filename().string();
  if (UpperCase(name) == "VIDEO_TS") {
    name = LastFolderName(folder.parent_path());
  }
  return SafeFolderName(name);
}

std::string AutomaticDestination(const std::filesystem::path& sourceFolder,
                                 const DriveRoots& roots) {
  const std::string name = ProjectNameFromSource(sourceFolder, roots);
  std::vector<std::filesystem::path> seen;
  std::string best;
  double bestFree = -1;
  for (const std::filesystem::path& root : roots.FixedRoots()) {
    if (std::find(seen.begin(), seen.end(), root) != seen.end()) {
      continue;
    }
    seen.push_back(root);
    const double free = FreeGigabytes(roots, root);
    if (free > bestFree) {
      bestFree = free;
      best = WithTrailingSeparator((root / name).string());
    }
  }
  return best;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/automatic_destination.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/file_names.h"
#include "platform/native_path.h"
#include "platform/source_files.h"
#include "project/disk_figure_text.h"

namespace tarvella {

namespace {

// The folder's own name, ignoring a final separator.
std::string LastFolderName(const std::filesystem::path& folder) {
  // A trailing separator leaves an empty filename, so the parent is taken first: "/discs/Film/"
  // gives "Film".
  std::filesystem::path path = folder;
  if (!path.empty() && !path.has_filename()) {
    path = path.parent_path();
  }
  return path.filename().string();
}

// Each control byte and each refused character is replaced one for one, so the length is kept;
// bytes of 0x80 and above, as in UTF-8 letters, pass unchanged.
std::string SafeFolderName(std::string name) {
  constexpr std::string_view kRefused = "<>:\"/\\|?*";
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kRefused.find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  // These names would make the project folder the volume root itself or a folder above it.
  if (name.empty() || name == "." || name == "..") {
    return kFallbackProjectName;
  }
  return name;
}

// The root is kept beside the folder because free space is asked of the volume, while the folder
// may not exist yet.
struct Candidate {
  std::filesystem::path root;
  std::string folder;
};

// One folder per fixed volume, named after the source's project.
std::vector<Candidate> Candidates(const std::filesystem::path& sourceFolder,
                                  const DriveRoots& roots) {
  const std::string name = ProjectNameFromSource(sourceFolder, roots);
  std::vector<Candidate> candidates;
  for (const std::filesystem::path& root : roots.FixedRoots()) {
    // A root listed twice keeps only its first place, so the candidates keep the roots' order.
    const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                  [&](const Candidate& c) { return c.root == root; });
    if (!seen) {
      candidates.push_back({root, WithTrailingSeparator((root / name).string())});
    }
  }
  return candidates;
}

// Free space in gigabytes as the disk figures show it, to three decimals.
double FreeGigabytes(const DriveRoots& roots, const std::filesystem::path& root) {
  // A volume that reports no figures counts as 0 gigabytes.
  const auto figures = roots.Figures(root);
  return figures ? RoundedGigabytes(figures->free) : 0;
}

}  // namespace

std::string DiscFolderName(const std::filesystem::path& sourceFolder) {
  std::filesystem::path folder = sourceFolder;
  if (!folder.empty() && !folder.has_filename()) {
    folder = folder.parent_path();
  }
  std::string name = folder.filename().string();
  // "D:\Film\video_ts\" gives "Film". A VIDEO_TS at the top of a volume gives an empty name, which
  // SafeFolderName turns into the fallback.
  if (UpperCase(name) == "VIDEO_TS") {
    name = LastFolderName(folder.parent_path());
  }
  return name;
}

std::string ProjectNameFromSource(const std::filesystem::path& sourceFolder,
                                  const DriveRoots& roots) {
  // An image's label comes first, then an optical drive's; an empty label counts as none.
  if (auto label = ImageVolumeLabel(sourceFolder); label && !label->empty()) {
    return SafeFolderName(*label);
  }
  if (auto label = roots.OpticalVolumeLabel(sourceFolder); label && !label->empty()) {
    return SafeFolderName(*label);
  }
  return SafeFolderName(DiscFolderName(sourceFolder));
}

std::vector<std::string> FolderCandidates(const std::filesystem::path& sourceFolder,
                                          const DriveRoots& roots) {
  std::vector<std::string> folders;
  for (Candidate& candidate : Candidates(sourceFolder, roots)) {
    folders.push_back(std::move(candidate.folder));
  }
  return folders;
}

std::string AutomaticDestination(const std::filesystem::path& sourceFolder,
                                 const DriveRoots& roots) {
  std::string best;
  // Starting below zero lets even a volume at 0 gigabytes be chosen; with strict comparison, roots
  // at 12.345 and 12.345 keep the first.
  double bestFree = -1;
  for (Candidate& candidate : Candidates(sourceFolder, roots)) {
    const double free = FreeGigabytes(roots, candidate.root);
    if (free > bestFree) {
      bestFree = free;
      best = std::move(candidate.folder);
    }
  }
  return best;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drive_roots.h"

namespace tarvella {

// Name used when neither a volume label nor a folder name gives one.
inline constexpr const char* kFallbackProjectName = "Pellucar";

// The name a disc folder goes by: its last folder name, or its parent's
// name when that is VIDEO_TS (in any case); a final separator is ignored.
std::string DiscFolderName(const std::filesystem::path& sourceFolder);

// The project name of a source folder: the volume label when it lies on an
// optical disc, else its last folder name, or its parent's name when that
// is VIDEO_TS (in any case). The name becomes a folder name, so characters
// that would make it a path or that Windows refuses in names are replaced
// by '_'; a name that would still lead elsewhere ("", ".", "..") gives
// "Pellucar".
std::string ProjectNameFromSource(const std::filesystem::path& sourceFolder,
                                  const DriveRoots& roots);

// The folders offered for a disc's project: <root><project name><separator>
// on every fixed volume, in the roots' order, each once.
std::vector<std::string> FolderCandidates(const std::filesystem::path& sourceFolder,
                                          const DriveRoots& roots);

// Where a disc's project goes when the destination is chosen automatically:
// the folder candidate on the fixed volume with the most free
// space (compared in gigabytes to three decimals; the first root wins a
// tie, and when no root reports any). Empty when there is no fixed volume.
std::string AutomaticDestination(const std::filesystem::path& sourceFolder,
                                 const DriveRoots& roots);

}  // namespace tarvella

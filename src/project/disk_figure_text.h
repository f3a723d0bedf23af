// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_roots.h"

namespace tarvella {

// Bytes in gigabytes (2^30 bytes), rounded to three decimals.
double RoundedGigabytes(std::uint64_t bytes);

// The figure as the options show capacity and free space: the rounded
// gigabytes in their shortest decimal form and " Gb" ("12.5 Gb", "100 Gb").
std::string GigabytesText(std::uint64_t bytes);

// The figures of the volume that holds `folder`: asked of the folder, then
// of each folder above it, since a destination need not exist yet. Nothing
// when no folder on the way answers.
std::optional<DiskFigures> FolderDiskFigures(std::string_view folder, const DriveRoots& roots);

}  // namespace tarvella

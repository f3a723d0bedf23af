// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>

#include "bench_registry.h"

namespace tarvella::bench {

inline constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Builds the large title in `folder` (created, must not exist yet): the whole
// packs of the title VOB set of title set 1 of the disc in `sourceDisc` (a
// VIDEO_TS folder), repeated until `totalBytes` are written, in files of at
// most `fileBytes` each; the disc's IFO and BUP files are copied beside them.
// Throws std::runtime_error when the source has no title VOBs or a file
// cannot be written.
LargeTitle GenerateLargeTitle(const std::filesystem::path& sourceDisc,
                              const std::filesystem::path& folder, std::uint64_t totalBytes,
                              std::uint64_t fileBytes = kGiB);

}  // namespace tarvella::bench

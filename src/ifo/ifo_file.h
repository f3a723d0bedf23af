// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ifo/ifo_entry.h"

namespace tarvella {

// An IFO file is read whole: its tables point at each other by sector and
// byte offsets, and every such offset is then checked against the buffer.
// Navigation files of real discs stay far below this; a file beyond it is
// read only up to it, and whatever lies further counts as missing.
inline constexpr std::uintmax_t kMaxIfoFileSize = std::uintmax_t{64} << 20;

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadIfoFile(const std::filesystem::path& file);

// VMG when the file starts with "DVDVIDEO-VMG", VTS with "DVDVIDEO-VTS",
// Unrecognised otherwise (also when it cannot be read).
IfoKind IfoFileKind(const std::filesystem::path& file);

// True when the file opens and starts with "DVDVIDEO": good enough to be
// read as a title set, not to be trusted.
bool LooksLikeDvdFile(const std::filesystem::path& file);

}  // namespace tarvella

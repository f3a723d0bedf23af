// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tarvella {

// The bitmaps are small and read and written whole.

// The bytes of a regular file of at most `maxSize` bytes; nothing when it is
// missing, larger or cannot be read completely.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t maxSize);

// Writes `bytes` to the name with ".tmp" appended and renames that over
// `target`, so `target` is either left as it was or holds all of `bytes`
// (also when `target` is the file the bytes were read from). False on
// failure, with the temporary file removed.
bool WriteWholeFileReplacing(const std::filesystem::path& target,
                             std::span<const std::uint8_t> bytes);

}  // namespace tarvella

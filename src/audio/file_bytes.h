// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace tarvella {

// The audio attribute readers look at a few header bytes of a stream file and its size. Each call
// opens the file for reading (other processes may keep it open for reading and writing), reads
// and closes it again. Anything that is not a regular file reads as empty.

// Fills `buffer` from `offset` on and returns the number of bytes read: fewer than asked at the
// end of the file, 0 when the file cannot be opened or read.
std::size_t ReadFileBytes(const std::filesystem::path& file, std::uint64_t offset,
                          std::span<std::uint8_t> buffer);

// The size in bytes, 0 when there is no such regular file.
std::uint64_t RegularFileSize(const std::filesystem::path& file);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>

namespace tarvella {

// A file time as 100 ns units since 1601-01-01 UTC (the Windows FILETIME count), so that a cache
// written on one file system still matches its video after the project is copied to another;
// times before 1601 give 0.
std::uint64_t ToWindowsFileTime(std::filesystem::file_time_type time);

// The last-write time of a file in that form; 0 when it cannot be read.
std::uint64_t LastWriteFileTime(const std::filesystem::path& file);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/windows_file_time.h"

#include <chrono>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tarvella {
namespace {

// 1970-01-01 counted in 100 ns units from 1601-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116'444'736'000'000'000;

using FileTimeTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

}  // namespace

std::uint64_t ToWindowsFileTime(std::filesystem::file_time_type time) {
  const auto sinceUnixEpoch =
      std::chrono::floor<FileTimeTicks>(std::chrono::file_clock::to_sys(time).time_since_epoch());
  const std::int64_t ticks = sinceUnixEpoch.count() + kUnixEpochAsFileTime;
  return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::uint64_t LastWriteFileTime(const std::filesystem::path& file) {
#ifdef _WIN32
  // The system's own time in its full 100 ns steps: the C runtime's stat,
  // which std::filesystem reads on Windows, keeps whole seconds only, and a
  // video rewritten within the second would match its old cache.
  WIN32_FILE_ATTRIBUTE_DATA facts{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &facts)) {
    return 0;
  }
  return (std::uint64_t{facts.ftLastWriteTime.dwHighDateTime} << 32) |
         facts.ftLastWriteTime.dwLowDateTime;
#else
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  return error ? 0 : ToWindowsFileTime(time);
#endif
}

}  // namespace tarvella

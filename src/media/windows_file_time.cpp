#include "media/windows_file_time.h"

#include <chrono>
#include <system_error>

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
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  return error ? 0 : ToWindowsFileTime(time);
}

}  // namespace tarvella

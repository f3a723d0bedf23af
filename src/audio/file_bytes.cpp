// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/file_bytes.h"

#include <fstream>
#include <limits>
#include <system_error>

namespace tarvella {

namespace {

// The error_code overload makes a path that cannot be examined read as not a regular file instead
// of throwing.
bool IsRegularFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace

std::size_t ReadFileBytes(const std::filesystem::path& file, std::uint64_t offset,
                          std::span<std::uint8_t> buffer) {
  // A folder opens like a file on some systems and then fails every read.
  if (buffer.empty() || !IsRegularFile(file) ||
      offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) {
    return 0;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return 0;
  }
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in) {
    return 0;
  }
  in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
  // gcount still counts the bytes read when the read stops at the end of the file and sets
  // failbit.
  return static_cast<std::size_t>(in.gcount());
}

std::uint64_t RegularFileSize(const std::filesystem::path& file) {
  if (!IsRegularFile(file)) {
    return 0;
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // A failed size query reads as 0, the same as an empty file.
  return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace tarvella

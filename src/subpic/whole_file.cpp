// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/whole_file.h"

#include <fstream>
#include <system_error>

#include "audio/file_bytes.h"

namespace tarvella {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t maxSize) {
  std::error_code error;
  // A missing path, a directory or a status error all give nullopt.
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  const std::uint64_t size = RegularFileSize(file);
  // Checked before the buffer is allocated, so an oversized file is never read.
  if (size > maxSize) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A short read counts as failure, so a partly read file is never returned.
  if (ReadFileBytes(file, 0, bytes) != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

namespace {

enum class WriteOutcome { NotOpened, Failed, Written };

WriteOutcome WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  // Truncation replaces any temporary file left by an earlier attempt.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    return WriteOutcome::NotOpened;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close() flushes, so checking the stream afterwards also catches failures while flushing.
  return out ? WriteOutcome::Written : WriteOutcome::Failed;
}

}  // namespace

bool WriteWholeFileReplacing(const std::filesystem::path& target,
                             std::span<const std::uint8_t> bytes) {
  // The temporary sits next to the target, so the rename replaces it in one step, and a failed
  // write leaves the target as it was.
  auto temporary = target;
  temporary += ".tmp";
  const WriteOutcome outcome = WriteFile(temporary, bytes);
  std::error_code error;
  if (outcome == WriteOutcome::Written) {
    // If the rename fails, the written temporary is removed below and false is returned.
    std::filesystem::rename(temporary, target, error);
    if (!error) {
      return true;
    }
  }
  // Only a file this write made is removed; whatever else stands at its name stays.
  if (outcome != WriteOutcome::NotOpened) {
    std::filesystem::remove(temporary, error);
  }
  return false;
}

}  // namespace tarvella

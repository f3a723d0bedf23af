// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/std_io_callback.h"

#include <ios>
#include <optional>

#include "media/parser_exceptions.h"

namespace tarvella {
namespace {

std::optional<std::ios::openmode> OpenModeFor(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return std::ios::in | std::ios::binary;
    // "in" keeps the file from being truncated or created, as the platform's open-for-writing
    // does; Read() refuses a write-only stream.
    case FileAccess::Write:
    case FileAccess::ReadWrite:
      return std::ios::in | std::ios::out | std::ios::binary;
  }
  return std::nullopt;
}

std::optional<std::ios::seekdir> SeekDirectionFor(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::Begin:
      return std::ios::beg;
    case SeekOrigin::Current:
      return std::ios::cur;
    case SeekOrigin::End:
      break;
  }
  return std::nullopt;
}

bool SeekFailed(std::streampos position) {
  return static_cast<std::streamoff>(position) < 0;
}

}  // namespace

TStdIOCallback::TStdIOCallback(const std::filesystem::path& file_name, FileAccess access)
    : access_(access) {
  const auto mode = OpenModeFor(access);
  if (mode && !file_name.empty()) {
    file_.open(file_name, *mode);
  }
}

std::size_t TStdIOCallback::Read(std::span<std::uint8_t> buffer) {
  if (access_ == FileAccess::Write || buffer.empty()) {
    return 0;
  }
  // The file buffer throws on a read error (a bad sector, a folder opened as a file); the caller
  // asked for a count, and no bytes came.
  try {
    const std::streamsize got = file_.sgetn(reinterpret_cast<char*>(buffer.data()),
                                            static_cast<std::streamsize>(buffer.size()));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  } catch (const std::ios_base::failure&) {
    return 0;
  }
}

std::size_t TStdIOCallback::Write(std::span<const std::uint8_t> data) {
  if (access_ == FileAccess::Read || data.empty()) {
    return 0;
  }
  const std::streamsize put = file_.sputn(reinterpret_cast<const char*>(data.data()),
                                          static_cast<std::streamsize>(data.size()));
  // Bytes that only reached the stream's buffer are not written yet: a full disk would show only
  // when the file is closed, long after this count was believed. Pushed out now, or not counted.
  if (put <= 0 || file_.pubsync() != 0) {
    return 0;
  }
  return static_cast<std::size_t>(put);
}

void TStdIOCallback::SeekTo(SeekOrigin origin, std::int64_t offset, bool strict) {
  const auto direction = SeekDirectionFor(origin);
  if (!direction) {
    return;
  }
  const std::streampos reached = file_.pubseekoff(offset, *direction);
  if (SeekFailed(reached) && (strict || offset != 0)) {
    throw Exception("Failed to seek file.");
  }
}

std::int64_t TStdIOCallback::Tell() {
  const std::streampos position = file_.pubseekoff(0, std::ios::cur);
  if (SeekFailed(position)) {
    throw Exception("Can not tell the current file pointer position.");
  }
  return static_cast<std::streamoff>(position);
}

}  // namespace tarvella

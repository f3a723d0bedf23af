// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace tarvella {

// How a TStdIOCallback opens its file. Write and ReadWrite open an existing file without
// truncating it; none of them creates a file.
enum class FileAccess { Read = 0, Write = 1, ReadWrite = 2 };

// Seeking from the end is not offered: a seek with SeekOrigin::End leaves the position alone.
enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

// A plain binary file stream with 64-bit offsets whose seek and tell raise the general
// Exception instead of failing quietly. A file that cannot be opened leaves the stream unopened:
// reads and writes then transfer nothing. The file parsers that walk a file frame by frame
// derive from it.
class TStdIOCallback {
 public:
  TStdIOCallback(const std::filesystem::path& file_name, FileAccess access);
  virtual ~TStdIOCallback() = default;

  TStdIOCallback(const TStdIOCallback&) = delete;
  TStdIOCallback& operator=(const TStdIOCallback&) = delete;

  bool IsOpen() const { return file_.is_open(); }

  // Both return the number of bytes transferred; a read error transfers none, and a write counts
  // only once its bytes have left the stream's buffer for the file.
  std::size_t Read(std::span<std::uint8_t> buffer);
  std::size_t Write(std::span<const std::uint8_t> data);

  // Throws Exception "Failed to seek file." when the seek fails, unless it was a non-strict
  // seek by offset 0, which is allowed to fail quietly. Reaching position 0 is not a failure.
  void SeekTo(SeekOrigin origin, std::int64_t offset, bool strict);

  // Throws Exception "Can not tell the current file pointer position." when there is none.
  std::int64_t Tell();

 private:
  std::filebuf file_;
  FileAccess access_;
};

}  // namespace tarvella

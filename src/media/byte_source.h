// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvella {

// Where a reader's bytes come from: a file, or a file that another thread is
// still writing.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to `count` bytes into `to`; 0 at the end.
  virtual std::size_t Read(std::uint8_t* to, std::size_t count) = 0;
  // The size of the whole stream as far as it is known: a file's size when
  // it was opened, a growing file's size so far.
  virtual std::uint64_t Size() const = 0;
  // What error messages call the source: its file name.
  virtual std::string Name() const = 0;
};

// A file read from its start, unbuffered (the reader has buffers of its own).
class FileByteSource final : public ByteSource {
 public:
  // Throws EParserFileException when the file cannot be opened.
  explicit FileByteSource(const std::filesystem::path& file);

  std::size_t Read(std::uint8_t* to, std::size_t count) override;
  std::uint64_t Size() const override { return size_; }
  std::string Name() const override { return file_.string(); }

 private:
  std::filesystem::path file_;
  std::filebuf buffer_;
  std::uint64_t size_ = 0;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/byte_source.h"

#include <system_error>

#include "media/parser_exceptions.h"

namespace tarvella {

FileByteSource::FileByteSource(const std::filesystem::path& file) : file_(file) {
  // Switching off the filebuf's own buffer before open makes sgetn go to the file directly.
  buffer_.pubsetbuf(nullptr, 0);
  if (buffer_.open(file, std::ios::in | std::ios::binary) == nullptr) {
    throw EParserFileException("Unable to open file " + file.string() + " for reading.");
  }
  std::error_code error;
  // A size that cannot be found is reported as 0, while the open file stays usable.
  const auto size = std::filesystem::file_size(file, error);
  size_ = error ? 0 : size;
}

std::size_t FileByteSource::Read(std::uint8_t* to, std::size_t count) {
  const std::streamsize got =
      buffer_.sgetn(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
  // A zero or negative count from sgetn becomes 0, the end-of-data value that callers of Read
  // expect.
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace tarvella

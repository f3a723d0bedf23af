// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_file.h"

#include <algorithm>
#include <string_view>

#include "platform/source_files.h"

namespace tarvella {

namespace {

// The first `count` bytes of the file, fewer when it is shorter or cannot
// be read further; nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> FileStart(const std::filesystem::path& file,
                                                   std::uint64_t count) {
  // A null pointer here means the file cannot be opened. That case is told apart from an empty
  // file.
  const std::unique_ptr<SourceFile> in = OpenSourceFile(file);
  if (!in) {
    return std::nullopt;
  }
  // The buffer is capped at `count` bytes. It is then cut down to the byte count ReadAt reports,
  // and to zero when ReadAt gives nothing.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(in->Size(), count)));
  bytes.resize(in->ReadAt(0, bytes).value_or(0));
  return bytes;
}

// An unopenable file gives an empty text, which matches none of the identifiers compared against.
std::string TextStart(const std::filesystem::path& file, std::size_t count) {
  const std::vector<std::uint8_t> bytes =
      FileStart(file, count).value_or(std::vector<std::uint8_t>{});
  return {bytes.begin(), bytes.end()};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadIfoFile(const std::filesystem::path& file) {
  // Directories and other entries that are not regular files give nothing, not an empty buffer.
  if (SourceEntryKindOf(file) != SourceEntryKind::File) {
    return std::nullopt;
  }
  return FileStart(file, kMaxIfoFileSize);
}

IfoKind IfoFileKind(const std::filesystem::path& file) {
  // Compares exactly 12 bytes. A shorter file gives a shorter text, which never matches.
  const std::string start = TextStart(file, 12);
  if (start == "DVDVIDEO-VMG") {
    return IfoKind::Vmg;
  }
  if (start == "DVDVIDEO-VTS") {
    return IfoKind::Vts;
  }
  return IfoKind::Unrecognised;
}

bool LooksLikeDvdFile(const std::filesystem::path& file) {
  return TextStart(file, 8) == "DVDVIDEO";
}

}  // namespace tarvella

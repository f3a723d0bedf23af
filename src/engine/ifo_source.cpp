// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/ifo_source.h"

#include <system_error>

#include "platform/file_names.h"
#include "platform/source_files.h"

namespace tarvella {

std::optional<std::filesystem::path> FindIfoSource(const std::filesystem::path& source) {
  // An image or a drive reads as a folder holding VIDEO_TS.
  if (IsDiscImage(source)) {
    return FindEntryIgnoringCase(source / "VIDEO_TS", "VIDEO_TS.IFO", EntryKind::File);
  }
  // The error_code overloads make a path that cannot be queried read as neither a file nor a
  // folder, instead of throwing.
  std::error_code error;
  if (std::filesystem::is_regular_file(source, error)) {
    // A regular file is returned as given, whatever its name or contents.
    return source;
  }
  if (!std::filesystem::is_directory(source, error)) {
    return std::nullopt;
  }
  // VIDEO_TS.IFO directly inside SOURCE is looked for first, so a VIDEO_TS folder named itself is
  // found before any nested one.
  if (auto ifo = FindEntryIgnoringCase(source, "VIDEO_TS.IFO", EntryKind::File)) {
    return ifo;
  }
  if (auto videoTs = FindEntryIgnoringCase(source, "VIDEO_TS", EntryKind::Folder)) {
    return FindEntryIgnoringCase(*videoTs, "VIDEO_TS.IFO", EntryKind::File);
  }
  return std::nullopt;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/file_names.h"

#include <algorithm>

#include "platform/source_files.h"

namespace tarvella {

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsKind(const std::filesystem::path& path, EntryKind kind) {
  return SourceEntryKindOf(path) ==
         (kind == EntryKind::Folder ? SourceEntryKind::Folder : SourceEntryKind::File);
}

}  // namespace

std::string PathAsShown(const std::filesystem::path& path) {
#ifdef _WIN32
  return UpperCase(path.string());
#else
  return path.string();
#endif
}

std::filesystem::path WithExtension(std::filesystem::path file, std::string_view extension) {
  return file.replace_extension(extension);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& folder,
                                                           std::string_view name, EntryKind kind) {
#ifndef _WIN32
  // Where names keep their case, the exact name needs no listing. Windows
  // opens any case of a name, so only the listing tells the entry's own name.
  const std::filesystem::path exact = folder / name;
  if (IsKind(exact, kind)) {
    return exact;
  }
#endif
  for (const std::filesystem::path& entry : ListSourceFolder(folder)) {
    if (SameNameIgnoringCase(entry.filename().string(), name) && IsKind(entry, kind)) {
      return entry;
    }
  }
  return std::nullopt;
}

}  // namespace tarvella

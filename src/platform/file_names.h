// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvella {

// Disc file names are upper-case ASCII, but copies onto case-sensitive file
// systems do not always keep them so: names are compared in ASCII upper case.
std::string UpperCase(std::string_view text);
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A path as the log shows it: in upper case where file names are
// case-insensitive (Windows), as it is elsewhere, where the upper-case form
// would name another file.
std::string PathAsShown(const std::filesystem::path& path);

// `file` with `extension` (".wav") in place of its own: the name of a file
// derived from it.
std::filesystem::path WithExtension(std::filesystem::path file, std::string_view extension);

enum class EntryKind { File, Folder };

// The entry of `folder` called `name` in any case, under its own name: the
// exact name first, else the first listed entry whose name differs only in
// case. Nothing when there is none of that kind.
std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& folder,
                                                           std::string_view name, EntryKind kind);

}  // namespace tarvella

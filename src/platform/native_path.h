// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvella {

// The separator the platform writes between folder names; paths are kept
// as UTF-8 text.
inline constexpr char kNativeSeparator =
    static_cast<char>(std::filesystem::path::preferred_separator);

bool EndsWithSeparator(std::string_view path);

// The folder path with a final separator, the form every stored folder path
// has. An empty path stays empty: with a separator it would name the root.
std::string WithTrailingSeparator(std::string path);

}  // namespace tarvella

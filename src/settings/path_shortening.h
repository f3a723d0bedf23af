// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvella {

// Widths of the main window's path labels, in characters.
inline constexpr std::size_t kPathLabelLength = 28;
// A settings save shows the destination a little wider.
inline constexpr std::size_t kSavedDestinationLabelLength = 30;

// A path that fits is shown whole. A longer one becomes "..." and the
// `length` characters before its last one: folder paths end in a separator,
// which the label leaves out. Characters are UTF-8 code points, so a name
// is never cut inside one.
std::string ShortenPathForLabel(std::string_view path, std::size_t length);

}  // namespace tarvella

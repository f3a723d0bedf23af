// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

namespace tarvella {

// Whether two folder paths name the same folder as the platform compares
// them: final separators and "." or ".." steps do not count, and on
// Windows and macOS neither does letter case. Only the texts are compared;
// two paths through a link to one folder count as different.
bool SameFolder(std::string_view a, std::string_view b);

}  // namespace tarvella

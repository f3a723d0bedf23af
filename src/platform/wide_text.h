// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarvella {

// Texts are UTF-8 inside the program and UTF-16 in the Windows API.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view wide);

}  // namespace tarvella

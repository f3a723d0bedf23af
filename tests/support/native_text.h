// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace tarvella::testing {

// A path written with forward slashes, in the form the system gives paths
// ("\a\b\" on Windows).
inline std::string Native(const std::string& generic) {
  return std::filesystem::path(generic).make_preferred().string();
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarvella::testing {

// The VIDEO_TS folder of a test disc authored by the fixture "discs".
inline std::filesystem::path TestDiscFolder(const std::string& disc) {
  const char* root = std::getenv("TARVELLA_TEST_DISCS_DIR");
  if (root == nullptr || *root == '\0') {
    ADD_FAILURE() << "TARVELLA_TEST_DISCS_DIR is not set";
    return {};
  }
  return std::filesystem::path(root) / disc / "VIDEO_TS";
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/path_shortening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

TEST(PathShorteningTest, KeepsShortPathsAndCutsLongOnesBeforeTheirLastCharacter) {
  struct Case {
    std::string name, path;
    std::size_t length;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"fits", "/srv/out/", 28, "/srv/out/"},
      {"exactly the length", "/0123456789/0123456789/01234", 28, "/0123456789/0123456789/01234"},
      {"one longer", "/0123456789/0123456789/012345", 28, ".../0123456789/0123456789/01234"},
      // A folder of 40 characters: the label ends just before its final separator.
      {"folder of forty", "/media/archive/projects/tarvella/output/", 28,
       "...ive/projects/tarvella/output"},
      {"empty", "", 28, ""},
      // Two-byte characters count once and are never cut in half.
      {"utf-8", "/m\xC3\xBCsic/\xC3\xA9t\xC3\xA9/", 6, "...ic/\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortenPathForLabel(c.path, c.length), c.shown);
  }
}

}  // namespace
}  // namespace tarvella

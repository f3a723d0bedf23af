// SPDX-License-Identifier: GPL-2.0-or-later
// The destination folder menu: recent folders newest first, then the
// candidates the menu does not hold yet in any letter case.

#include "project/folder_menu.h"

#include <gtest/gtest.h>

namespace tarvella {
namespace {

using Folders = std::vector<std::string>;

TEST(FolderMenuTest, RecentFoldersThenNewCandidates) {
  const struct {
    const char* what;
    Folders history;  // oldest first
    Folders candidates;
    Folders recent;
    Folders offered;
  } cases[] = {
      {"seven folders: the five newest",
       {"/h1/", "/h2/", "/h3/", "/h4/", "/h5/", "/h6/", "/h7/"},
       {"/a/Film/"},
       {"/h7/", "/h6/", "/h5/", "/h4/", "/h3/"},
       {"/a/Film/"}},
      {"a candidate listed in another case",
       {"/x/", "/A/FILM/"},
       {"/a/Film/", "/b/Film/"},
       {"/A/FILM/", "/x/"},
       {"/b/Film/"}},
      // Only the listed folders count: an older one leaves its candidate in.
      {"a candidate among the older folders",
       {"/a/Film/", "/h2/", "/h3/", "/h4/", "/h5/", "/h6/"},
       {"/a/Film/"},
       {"/h6/", "/h5/", "/h4/", "/h3/", "/h2/"},
       {"/a/Film/"}},
      {"candidates named twice", {}, {"/a/Film/", "/A/film/"}, {}, {"/a/Film/"}},
      {"empty entries name no folder", {"/h1/", "", "/h2/"}, {}, {"/h2/", "/h1/"}, {}},
  };
  for (const auto& c : cases) {
    const FolderMenuEntries menu = BuildFolderMenu(c.history, c.candidates);
    EXPECT_EQ(menu.recent, c.recent) << c.what;
    EXPECT_EQ(menu.candidates, c.offered) << c.what;
  }
}

}  // namespace
}  // namespace tarvella

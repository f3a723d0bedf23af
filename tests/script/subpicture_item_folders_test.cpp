// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/subpicture_item_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

// folderName is empty by default, as the menu items in kItems leave it.
TSubPictureItem Item(const std::string& name, int titleSet, int domainKey,
                     const std::string& folderName = {}) {
  TSubPictureItem item;
  item.name = name;
  item.titleSet = titleSet;
  item.domainKey = domainKey;
  item.folderName = folderName;
  return item;
}

std::vector<std::string> Names(const std::vector<const TSubPictureItem*>& items) {
  std::vector<std::string> names;
  for (const TSubPictureItem* item : items) {
    names.push_back(item->name);
  }
  return names;
}

// Menus of the VMG and of title set 1, titles of title sets 1 and 2, in the
// order a run makes them: the title items of two VobIDs interleave.
const std::vector<TSubPictureItem> kItems{
    Item("vmg_v001c001_20", 0, 0),
    Item("m01_v001c001_20", 1, 0),
    Item("t01_v001c001_20_0001", 1, 1, "t01_v001x002s"),
    Item("t01_v003c001_20_0001", 1, 1, "t01_v003c001s"),
    Item("t01_v001c002_20_0002", 1, 1, "t01_v001x002s"),
    Item("t02_v001c001_20_0001", 2, 2, "t02_v001c001s"),
};

// Keeps the items whose title set and key both match, in input order. A set that has no matching
// items gives an empty list.
TEST(SubpictureItemFoldersTest, MenuFoldersTakeTheItemsOfTheirSetAndKey) {
  EXPECT_EQ(Names(SubpictureItemsOfFolder(kItems, 0, 0)),
            std::vector<std::string>{"vmg_v001c001_20"});
  EXPECT_EQ(Names(SubpictureItemsOfFolder(kItems, 1, 0)),
            std::vector<std::string>{"m01_v001c001_20"});
  EXPECT_TRUE(SubpictureItemsOfFolder(kItems, 2, 0).empty());
}

// In ByVobId and MainByTitle, each item goes into the folder it names, and folders are ordered by
// first use. t01_v001c002 joins t01_v001x002s even though it comes after the v003 item.
// MainOneFolder puts every title item of the set into one folder named after the first item's
// folder, in input order. Set 2's item never appears in any case.
TEST(SubpictureItemFoldersTest, TitleItemsGoIntoTheFolderTheyNameInOrderOfFirstUse) {
  struct Case {
    const char* name;
    bool mainMode;
    bool mainByTitle;
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> items;
  };
  const Case cases[] = {
      {"ByVobId",
       false,
       false,
       {"t01_v001x002s", "t01_v003c001s"},
       {{"t01_v001c001_20_0001", "t01_v001c002_20_0002"}, {"t01_v003c001_20_0001"}}},
      {"MainByTitle",
       true,
       true,
       {"t01_v001x002s", "t01_v003c001s"},
       {{"t01_v001c001_20_0001", "t01_v001c002_20_0002"}, {"t01_v003c001_20_0001"}}},
      {"MainOneFolder",
       true,
       false,
       {"t01_v001x002s"},
       {{"t01_v001c001_20_0001", "t01_v003c001_20_0001", "t01_v001c002_20_0002"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::vector<SubpictureItemFolder> folders =
        TitleSubpictureFolders(kItems, 1, test.mainMode, test.mainByTitle);
    ASSERT_EQ(folders.size(), test.folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
      EXPECT_EQ(folders[i].name, test.folders[i]);
      EXPECT_EQ(Names(folders[i].items), test.items[i]);
    }
  }
  // A title set that has no items gives no folders.
  EXPECT_TRUE(TitleSubpictureFolders(kItems, 3, false, false).empty());
}

}  // namespace
}  // namespace tarvella

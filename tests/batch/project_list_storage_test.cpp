// SPDX-License-Identifier: GPL-2.0-or-later
// The batch list as stored: every line with its number and state, the
// check boxes, and what a runner that died during a run leaves behind.

#include "batch/project_list_storage.h"

#include <gtest/gtest.h>

#include "batch/batch_keys.h"
#include "platform/memory_settings_store.h"

namespace tarvella {
namespace {

// The numbers are out of order and there is one line of each stored state except Running, so a
// round trip shows numbers and states are stored rather than recounted.
StoredProjectList SampleList() {
  StoredProjectList list;
  list.projects = ProjectList({
      {.number = 3,
       .sourceFolder = "/discs/A/",
       .destinationFolder = "/out/A/",
       .label = "A",
       .state = ProjectState::Done},
      {.number = 1,
       .sourceFolder = "/discs/B/VIDEO_TS/",
       .destinationFolder = "/out/B/",
       .label = "B",
       .state = ProjectState::ToDo},
      {.number = 5,
       .sourceFolder = "/discs/C/",
       .destinationFolder = "/out/C/",
       .label = "C",
       .state = ProjectState::Aborted},
      {.number = 6,
       .sourceFolder = "/discs/D/",
       .destinationFolder = "/out/D/",
       .label = "D",
       .state = ProjectState::Failed},
  });
  // The three check boxes are mixed true and false so that a swap between them would show.
  list.showOptions = true;
  list.shutDownPC = false;
  list.showLog = true;
  return list;
}

TEST(ProjectListStorageTest, RoundTripKeepsLinesStatesAndCheckBoxes) {
  MemorySettingsStore store;
  const StoredProjectList saved = SampleList();
  ASSERT_TRUE(SaveProjectList(store, saved));
  const StoredProjectList loaded = LoadProjectList(store);
  // Whole lines are compared, so number, folders, label and state all have to survive.
  EXPECT_EQ(loaded.projects.Projects(), saved.projects.Projects());
  EXPECT_TRUE(loaded.showOptions);
  EXPECT_FALSE(loaded.shutDownPC);
  EXPECT_TRUE(loaded.showLog);

  // Reading the raw values pins down the stored layout, not just what loading makes of it.
  const auto key = store.OpenKey(kBatchListKey, false);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadString("Version").value, "1.0");
  EXPECT_EQ(key->ReadInteger("ItemsCount").value, 4);
  // Values are named Item<field>_<line>, lines counted from 1 in list order: this is the second
  // line's source.
  EXPECT_EQ(key->ReadString("Item1_2").value, "/discs/B/VIDEO_TS/");
  EXPECT_EQ(key->ReadString("Item2_2").value, "/out/B/");
  // The second line's number, 1, even though it sits in second place.
  EXPECT_EQ(key->ReadInteger("Item3_2").value, 1);
  // The first line's state; Done is stored as 2.
  EXPECT_EQ(key->ReadInteger("Item4_1").value, 2);
}

TEST(ProjectListStorageTest, AProjectStoredAsRunningLoadsAsAborted) {
  MemorySettingsStore store;
  StoredProjectList list = SampleList();
  // Line B, as a runner that died mid-run would have left it.
  list.projects.SetState(1, ProjectState::Running);
  SaveProjectList(store, list);
  // A line still marked Running cannot be running when the list is loaded, so it comes back
  // Aborted.
  EXPECT_EQ(LoadProjectList(store).projects.at(1).state, ProjectState::Aborted);
}

TEST(ProjectListStorageTest, AListWithoutStatesLoadsAllToDo) {
  MemorySettingsStore store;
  SaveProjectList(store, SampleList());
  {
    const auto key = store.OpenKey(kBatchListKey, false);
    for (const char* name : {"Item4_1", "Item4_3", "Item4_4"}) {
      key->DeleteValue(name);
    }
  }
  const StoredProjectList loaded = LoadProjectList(store);
  for (const BatchProject& project : loaded.projects.Projects()) {
    EXPECT_EQ(project.state, ProjectState::ToDo) << project.sourceFolder;
  }
}

TEST(ProjectListStorageTest, AMissingValueKeepsTheLinesReadAndClearsTheCheckBoxes) {
  MemorySettingsStore store;
  SaveProjectList(store, SampleList());
  // The third line's number is deleted: loading keeps the two lines before it, drops the rest, and
  // the check boxes come back false.
  store.OpenKey(kBatchListKey, false)->DeleteValue("Item3_3");
  const StoredProjectList loaded = LoadProjectList(store);
  ASSERT_EQ(loaded.projects.size(), 2u);
  EXPECT_EQ(loaded.projects.at(1).number, 1);
  EXPECT_FALSE(loaded.showOptions);
  EXPECT_FALSE(loaded.showLog);

  MemorySettingsStore empty;
  // An empty store gives an empty list.
  EXPECT_TRUE(LoadProjectList(empty).projects.empty());
}

TEST(ProjectListStorageTest, AShorterListLeavesNoLinesOfTheLongerBehind) {
  MemorySettingsStore store;
  StoredProjectList list = SampleList();
  SaveProjectList(store, list);
  // The higher index is removed first so that index 2 still names the third line; lines A and B
  // are left.
  list.projects.Remove(3);
  list.projects.Remove(2);
  SaveProjectList(store, list);
  const auto key = store.OpenKey(kBatchListKey, false);
  EXPECT_EQ(key->ReadInteger("ItemsCount").value, 2);
  // The old third and fourth lines' values are deleted, not merely left beyond ItemsCount.
  EXPECT_EQ(key->ReadString("Item1_3").status, ReadStatus::Missing);
  EXPECT_EQ(key->ReadInteger("Item4_4").status, ReadStatus::Missing);
}

}  // namespace
}  // namespace tarvella

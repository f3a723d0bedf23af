// SPDX-License-Identifier: GPL-2.0-or-later
// A project's option record: written whole, read back whole, and a record
// that lost a value reported by that value's name instead of run with
// defaults.

#include "batch/project_record.h"

#include <gtest/gtest.h>

#include "batch/batch_keys.h"
#include "platform/default_paths.h"
#include "platform/memory_settings_store.h"
#include "platform/native_path.h"

namespace tarvella {
namespace {

// TitleMode differs from the default of 4, LastOpenProjectPath lacks a trailing separator and
// LogVisible is false, so that reading back shows what is kept and what is changed.
ProjectRecord SampleRecord() {
  ProjectRecord record;
  record.options.TitleMode = 0;
  record.options.MenuMode = 4;
  record.options.AutoSaveLog = 2;
  record.options.LastOpenProjectPath = "/out/Film";
  record.options.FolderHistory = {"/out/Old/", "/out/Film/"};
  record.options.LogVisible = false;
  // A lower-case open path, expected back exactly as written.
  record.openPath = "/discs/Film/video_ts/video_ts.ifo";
  return record;
}

TEST(ProjectRecordTest, RoundTripWithOpenPath) {
  MemorySettingsStore store;
  const std::string key = ProjectRecordKey(4);
  ASSERT_TRUE(WriteProjectRecord(store, key, SampleRecord()));

  ProjectRecord read;
  EXPECT_TRUE(ReadProjectRecord(store, key, read, /*withOpenPath=*/true).whole());
  EXPECT_EQ(read.openPath, "/discs/Film/video_ts/video_ts.ifo");
  EXPECT_EQ(read.options.TitleMode, 0);
  EXPECT_EQ(read.options.AutoSaveLog, 2);
  EXPECT_EQ(read.options.FolderHistory, SampleRecord().options.FolderHistory);
  // A separator is added on reading: "/out/Film" comes back as "/out/Film/".
  EXPECT_EQ(read.options.LastOpenProjectPath, WithTrailingSeparator("/out/Film"));
  // Stored false, yet read back true.
  EXPECT_TRUE(read.options.LogVisible) << "a project always shows the main program's log";

  const auto stored = store.OpenKey(key, false);
  // The record is stamped with version "3.0".
  EXPECT_EQ(stored->ReadString("Version").value, "3.0");
}

// A missing string reads as empty, as in the main program's settings; a
// missing number or a value of the wrong type is damage.
TEST(ProjectRecordTest, ADamagedRecordIsReportedByTheValueThatFailed) {
  struct Case {
    const char* value;
    bool mistyped;  // else missing
    bool withOpenPath;
  };
  // Two numbers are deleted, LastFolder2 is overwritten with an integer where a string belongs,
  // and a mistyped OpenPath counts only when the open path is read.
  const Case cases[] = {{"ExtractMenus", false, false},
                        {"MemoryManager", false, false},
                        {"LastFolder2", true, false},
                        {"OpenPath", true, true}};
  for (const Case& c : cases) {
    MemorySettingsStore store;
    const std::string key = ProjectRecordKey(4);
    WriteProjectRecord(store, key, SampleRecord());
    if (c.mistyped) {
      store.OpenKey(key, false)->WriteInteger(c.value, 1);
    } else {
      store.OpenKey(key, false)->DeleteValue(c.value);
    }

    ProjectRecord read;
    // Set before reading, to see whether it survives the reset to defaults after damage.
    read.options.AutoSaveLog = 1;
    const ProjectRecordRead result = ReadProjectRecord(store, key, read, c.withOpenPath);
    EXPECT_EQ(result.status, ProjectRecordRead::Status::Damaged) << c.value;
    // The problem names both the value that failed and the key it was read from.
    EXPECT_NE(result.problem.find(c.value), std::string::npos) << result.problem;
    EXPECT_NE(result.problem.find(key), std::string::npos) << result.problem;
    // On damage the options are the project defaults, not a half-read record.
    EXPECT_EQ(read.options, ProjectDefaults(read.options)) << c.value;
    EXPECT_EQ(read.options.AutoSaveLog, 1) << "the defaults keep AutoSaveLog";
  }
}

TEST(ProjectRecordTest, AMissingKeyGivesTheProjectDefaults) {
  MemorySettingsStore store;
  ProjectRecord read;
  // Nothing was written, so the default task key does not exist in this store.
  const ProjectRecordRead result = ReadProjectRecord(store, TaskDefaultKey(), read, false);
  EXPECT_EQ(result.status, ProjectRecordRead::Status::NoKey);
  // With no key the options are the project defaults, e.g. TitleMode 4 against the 0 used in the
  // sample record.
  EXPECT_EQ(read.options.TitleMode, 4);
  EXPECT_EQ(read.options.MenuPTSMode, 1);
  EXPECT_EQ(read.options.ScenaristVersion, 3);
  EXPECT_FALSE(read.options.ShowErrorMsg);
  // The default destination is the folder DefaultFolderNamed gives for this name.
  EXPECT_EQ(read.options.LastOpenProjectPath, DefaultFolderNamed("Pellucar"));
}

}  // namespace
}  // namespace tarvella

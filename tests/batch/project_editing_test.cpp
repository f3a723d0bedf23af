// SPDX-License-Identifier: GPL-2.0-or-later
// Adding a project from the template and changing its source: what the
// project's record takes over, what it changes, and the destination two
// projects may not share.

#include "batch/project_editing.h"

#include <gtest/gtest.h>

#include "batch/batch_keys.h"
#include "platform/memory_settings_store.h"
#include "platform/native_path.h"
#include "support/fake_drive_roots.h"
#include "support/native_text.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Native;

// 2^30 bytes; the two fake roots below then have 1 and 9 gigabytes free.
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// Two drive roots with different free space; with SetFolder 1 the tests expect a destination on
// "/big/", the root with more room.
testing::FakeDriveRoots Roots() {
  testing::FakeDriveRoots roots;
  roots.roots = {{"/small/", 1 * kGigabyte}, {"/big/", 9 * kGigabyte}};
  return roots;
}

// The template record; LastOpenProjectPath and FolderHistory are the fields the tests expect an
// added project to change, the others must come through as they are.
SettingsRecord Template(int setFolder) {
  SettingsRecord options;
  options.SetFolder = setFolder;
  options.TitleMode = 0;
  options.MenuMode = 4;
  options.SUPMode = 1;
  options.AddSE = true;
  options.LastOpenProjectPath = "/out/Template";
  options.FolderHistory = {"/out/One/"};
  return options;
}

// Adds a project for that IFO as the window does with "Show options" off.
std::variant<std::size_t, std::string> AddFromTemplate(ProjectList& list, SettingsStore& store,
                                                       const fs::path& ifo) {
  ProjectRecord record;
  // The template is read without its open path, which is then taken from the dropped IFO.
  ReadProjectRecord(store, TaskDefaultKey(), record, /*withOpenPath=*/false);
  record.openPath = ifo.string();
  // The IFO's folder, which the first test expects as "/discs/Film/VIDEO_TS" with a trailing
  // separator.
  const std::string source = SourceFolderOf(ifo);
  // Prepare and then settle, with the same source and roots in both calls.
  PrepareProjectOptions(record.options, source, Roots());
  SettleProjectOptions(record.options, source, Roots());
  // Gives the new line's index into the list, or a message string when the project is refused.
  return AddProject(list, store, record);
}

TEST(ProjectEditingTest, AnAddedProjectTakesTheTemplateAsItIs) {
  struct Case {
    int setFolder;
    std::string destination;
    std::vector<std::string> history;
  };
  // With SetFolder 0 the destination is the template's LastOpenProjectPath with a separator added
  // and the history is left alone; with SetFolder 1 it becomes the disc folder's name "Film" on
  // the roomier root, and that folder is appended to the history.
  const Case cases[] = {
      {0, WithTrailingSeparator("/out/Template"), {"/out/One/"}},
      {1, Native("/big/Film/"), {"/out/One/", Native("/big/Film/")}},
  };
  for (const Case& c : cases) {
    MemorySettingsStore store;
    WriteProjectRecord(store, TaskDefaultKey(), {Template(c.setFolder), ""});
    ProjectList list;
    const fs::path ifo = "/discs/Film/VIDEO_TS/VIDEO_TS.IFO";
    const auto added = AddFromTemplate(list, store, ifo);
    ASSERT_TRUE(std::holds_alternative<std::size_t>(added)) << std::get<std::string>(added);
    const BatchProject& project = list.at(std::get<std::size_t>(added));
    EXPECT_EQ(project.sourceFolder, WithTrailingSeparator("/discs/Film/VIDEO_TS"));
    EXPECT_EQ(project.destinationFolder, c.destination);

    ProjectRecord stored;
    // whole() holds only when every value of the record could be read; the project's record is
    // read with its open path.
    ASSERT_TRUE(ReadProjectRecord(store, ProjectRecordKey(project.number), stored, true).whole());
    EXPECT_EQ(stored.openPath, ifo.string());
    SettingsRecord expected = Template(c.setFolder);
    // Only these two fields are expected to differ from the template.
    expected.LastOpenProjectPath = c.destination;
    expected.FolderHistory = c.history;
    // LastOpenPath is copied over so that the comparison ignores it.
    stored.options.LastOpenPath = expected.LastOpenPath;  // never stored
    EXPECT_EQ(stored.options, expected) << "SetFolder " << c.setFolder;
  }
}

// With SetFolder 0 every project takes "/out/Template/" as its destination, so the second disc
// clashes with the first.
TEST(ProjectEditingTest, ASecondProjectForTheSameDestinationIsRefused) {
  MemorySettingsStore store;
  WriteProjectRecord(store, TaskDefaultKey(), {Template(0), ""});
  ProjectList list;
  ASSERT_TRUE(std::holds_alternative<std::size_t>(
      AddFromTemplate(list, store, "/discs/A/VIDEO_TS/VIDEO_TS.IFO")));
  const auto refused = AddFromTemplate(list, store, "/discs/B/VIDEO_TS/VIDEO_TS.IFO");
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  // The refusal names the destination that is already taken.
  EXPECT_NE(std::get<std::string>(refused).find("/out/Template"), std::string::npos);
  EXPECT_EQ(list.size(), 1u);
  // The first project got number 1, so a refused second would have been written under number 2.
  EXPECT_FALSE(store.KeyExists(ProjectRecordKey(2))) << "nothing written for a refused project";
}

TEST(ProjectEditingTest, ANewSourceMovesAnAutomaticDestinationAlong) {
  MemorySettingsStore store;
  WriteProjectRecord(store, TaskDefaultKey(), {Template(1), ""});
  ProjectList list;
  // With SetFolder 1 the two lines get "/big/Film/" and "/big/Other/".
  AddFromTemplate(list, store, "/discs/Film/VIDEO_TS/VIDEO_TS.IFO");
  AddFromTemplate(list, store, "/discs/Other/VIDEO_TS/VIDEO_TS.IFO");

  const fs::path moved = "/discs/Sequel/video_ts/video_ts.ifo";
  // A false result means the change was taken.
  EXPECT_FALSE(ChangeProjectSource(list, 0, store, moved, Roots()));
  // The label comes from the folder above "video_ts", whatever its case.
  EXPECT_EQ(list.at(0).label, "Sequel");
  EXPECT_EQ(list.at(0).destinationFolder, Native("/big/Sequel/"));
  ProjectRecord stored;
  ReadProjectRecord(store, ProjectRecordKey(list.at(0).number), stored, true);
  EXPECT_EQ(stored.openPath, moved.string());
  EXPECT_EQ(stored.options.LastOpenProjectPath, Native("/big/Sequel/"));

  // The other project's disc: its destination is taken.
  const auto refused =
      ChangeProjectSource(list, 0, store, "/discs2/Other/VIDEO_TS/VIDEO_TS.IFO", Roots());
  EXPECT_TRUE(refused);
  EXPECT_EQ(list.at(0).label, "Sequel") << "a refused change changes nothing";
}

}  // namespace
}  // namespace tarvella

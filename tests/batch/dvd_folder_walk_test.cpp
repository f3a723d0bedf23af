// SPDX-License-Identifier: GPL-2.0-or-later
// The VIDEO_TS.IFO files a dropped name stands for, found in any case and
// in name order, without following links out of the tree.

#include "batch/dvd_folder_walk.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders first, so one call can make a file at any depth of a disc
// tree that does not exist yet.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "IFO";
}

// The tree mixes a disc folder two levels down, one a level down, an IFO lying straight in a
// folder, an empty folder and a stray text file; "b" is made before "a", so the expected order
// comes from sorting, not from creation.
TEST(DvdFolderWalkTest, ThreeDiscFoldersInATreeInNameOrder) {
  testing::ScratchFolder scratch;
  const fs::path root = scratch.path();
  Touch(root / "b" / "VIDEO_TS" / "VIDEO_TS.IFO");
  Touch(root / "a" / "Disc" / "VIDEO_TS" / "VIDEO_TS.IFO");
  // Another IFO of the same disc, which must not show up: only VIDEO_TS.IFO files count.
  Touch(root / "a" / "Disc" / "VIDEO_TS" / "VTS_01_0.IFO");
  Touch(root / "c" / "VIDEO_TS.IFO");
  Touch(root / "c" / "notes.txt");
  fs::create_directories(root / "empty");

  const std::vector<fs::path> expected = {root / "a" / "Disc" / "VIDEO_TS" / "VIDEO_TS.IFO",
                                          root / "b" / "VIDEO_TS" / "VIDEO_TS.IFO",
                                          root / "c" / "VIDEO_TS.IFO"};
  EXPECT_EQ(FindDiscIfos(root), expected);
}

TEST(DvdFolderWalkTest, ALowerCaseIfoIsFoundUnderItsRealName) {
  testing::ScratchFolder scratch;
  // All lower case on disk, and the expected result is this same path, so the walk returns the
  // name as found and does not upper-case it.
  const fs::path ifo = scratch.path() / "disc" / "video_ts" / "video_ts.ifo";
  Touch(ifo);
  Touch(ifo.parent_path() / "vts_01_0.vob");
  EXPECT_EQ(FindDiscIfos(scratch.path()), std::vector<fs::path>{ifo}) << "a walked folder";
  // Dropping a file that lies inside the disc folder gives the VIDEO_TS.IFO beside it.
  EXPECT_EQ(FindDiscIfos(ifo.parent_path() / "vts_01_0.vob"), std::vector<fs::path>{ifo})
      << "a dropped file of the disc";
}

TEST(DvdFolderWalkTest, AFileWithoutAnIfoBesideItGivesNothing) {
  testing::ScratchFolder scratch;
  Touch(scratch.path() / "film.mkv");
  EXPECT_TRUE(FindDiscIfos(scratch.path() / "film.mkv").empty());
  // A path that does not exist gives an empty result, as a file with no IFO beside it does.
  EXPECT_TRUE(FindDiscIfos(scratch.path() / "nowhere").empty());
}

TEST(DvdFolderWalkTest, ALinkBackUpTheTreeIsNotFollowed) {
  testing::ScratchFolder scratch;
  const fs::path ifo = scratch.path() / "disc" / "VIDEO_TS" / "VIDEO_TS.IFO";
  Touch(ifo);
  std::error_code error;
  // The link in "disc" points back at the root, so following it would reach the same IFO again;
  // the single expected entry shows the link is not walked.
  fs::create_directory_symlink(scratch.path(), scratch.path() / "disc" / "loop", error);
  // Where the file system cannot make the link, the test is skipped instead of failed.
  if (error) {
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  EXPECT_EQ(FindDiscIfos(scratch.path()), std::vector<fs::path>{ifo});
}

}  // namespace
}  // namespace tarvella

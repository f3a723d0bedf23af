// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "project/output_layout.h"
#include "project/project_cleanup.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

std::string Shown(const fs::path& folder) {
  return "Create directory " + FolderText(folder);
}

class CreateDomainFoldersTest : public ::testing::Test {
 protected:
  const fs::path& Project() const { return project_.path(); }

  TitleSearchTable TitlesOfSets(std::initializer_list<int> titleSets) {
    TitleSearchTable table;
    for (int titleSet : titleSets) {
      TitleSearchEntry title;
      title.titleSetNumber = static_cast<std::uint8_t>(titleSet);
      table.entries.push_back(title);
    }
    return table;
  }

  testing::ScratchFolder project_;
  testing::RecordingLog log_;
};

TEST_F(CreateDomainFoldersTest, VmgMenusMakeTheTopAndMenuFoldersOnce) {
  const TitleSearchTable titles = TitlesOfSets({1});
  EXPECT_TRUE(CreateDomainFolders(Project(), DomainLayout::VmgMenus(), &titles, log_));
  EXPECT_TRUE(CreateDomainFolders(Project(), DomainLayout::VmgMenus(), &titles, log_));
  EXPECT_TRUE(fs::is_directory(Project() / "VMG" / "Menu"));
  EXPECT_EQ(log_.Texts(), (std::vector<std::string>{Shown(Project() / "VMG"),
                                                    Shown(Project() / "VMG" / "Menu")}));
  EXPECT_EQ(log_.lines[0].category, LogCategory::Info);
}

TEST_F(CreateDomainFoldersTest, AMissingMenuFolderIsMadeBesideAnExistingTopFolder) {
  fs::create_directory(Project() / "VTS_02");
  const auto menus = DomainLayout::TitleSet("02", VobDomain::Menus);
  EXPECT_TRUE(CreateDomainFolders(Project(), menus, nullptr, log_));
  EXPECT_TRUE(fs::is_directory(Project() / "VTS_02" / "Menu"));
  EXPECT_EQ(log_.Texts(), std::vector<std::string>{Shown(Project() / "VTS_02" / "Menu")});
}

TEST_F(CreateDomainFoldersTest, TitlesLogTheTitleSetFolderEveryTime) {
  const TitleSearchTable titles = TitlesOfSets({2, 1});
  const auto layout = DomainLayout::TitleSet("01", VobDomain::Titles);
  EXPECT_TRUE(CreateDomainFolders(Project(), layout, &titles, log_));
  EXPECT_TRUE(CreateDomainFolders(Project(), layout, &titles, log_));
  EXPECT_TRUE(fs::is_directory(Project() / "VTS_01" / "Titles"));
  EXPECT_EQ(log_.Texts(), (std::vector<std::string>{Shown(Project() / "VTS_01"),
                                                    Shown(Project() / "VTS_01" / "Titles"),
                                                    Shown(Project() / "VTS_01")}));
}

TEST_F(CreateDomainFoldersTest, ATitleSetWithoutTitlesGetsNoTitlesFolder) {
  const TitleSearchTable titles = TitlesOfSets({2});
  EXPECT_TRUE(CreateDomainFolders(Project(), DomainLayout::TitleSet("01", VobDomain::Titles),
                                  &titles, log_));
  EXPECT_TRUE(fs::is_directory(Project() / "VTS_01"));
  EXPECT_FALSE(fs::exists(Project() / "VTS_01" / "Titles"));
}

TEST_F(CreateDomainFoldersTest, ATitleSetOpenedWithoutItsVmgGetsItsTitlesFolder) {
  EXPECT_TRUE(CreateDomainFolders(Project(), DomainLayout::TitleSet("03", VobDomain::Titles),
                                  nullptr, log_));
  EXPECT_TRUE(fs::is_directory(Project() / "VTS_03" / "Titles"));
}

TEST_F(CreateDomainFoldersTest, AFolderThatCannotBeMadeIsReported) {
  Touch(Project() / "VMG");  // a file stands where the folder belongs
  EXPECT_FALSE(CreateDomainFolders(Project(), DomainLayout::VmgMenus(), nullptr, log_));
  EXPECT_EQ(log_.Warnings(),
            std::vector<std::string>{"Cannot create directory " + FolderText(Project() / "VMG")});
}

class CleanupTest : public ::testing::Test {
 protected:
  const fs::path& Project() const { return project_.path(); }

  testing::ScratchFolder project_;
};

TEST_F(CleanupTest, DeleteProjectTreeRemovesTheProjectAndNothingElse) {
  for (const char* file :
       {"VMG/Menu/vmg_v001c001.m2v", "VTS_01/Titles/t01/01_English_W/a.sup",
        "VTS_99/Menu/m99_v001c001.m2v", "script.scp", "script.SCN", "Tarvella.log"}) {
    Touch(Project() / file);
  }
  for (const char* kept : {"VTS_100/a.m2v", "VTS_1/a.m2v", "Other/a.log", "notes.txt", "log.txt"}) {
    Touch(Project() / kept);
  }
  DeleteProjectTree(Project());
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(Project())) {
    if (entry.is_regular_file()) {
      left.push_back(entry.path().lexically_relative(Project()).generic_string());
    }
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Other/a.log", "VTS_1/a.m2v", "VTS_100/a.m2v",
                                            "log.txt", "notes.txt"}));
}

// Symbolic links on Windows need a privilege that ordinary users lack.
#ifndef _WIN32
TEST_F(CleanupTest, DeleteTreeRemovesLinksButNotWhatTheyPointTo) {
  testing::ScratchFolder outside;
  Touch(outside.path() / "precious" / "keep.m2v");
  const fs::path tree = Project() / "VTS_01";
  Touch(tree / "Titles" / "t01_v002c001.m2v");
  fs::create_directory(tree / "Menu");
  fs::create_directory_symlink(outside.path() / "precious", tree / "Titles" / "folder link");
  fs::create_symlink(outside.path() / "precious" / "keep.m2v", tree / "Menu" / "file link.m2v");

  EXPECT_TRUE(DeleteTree(tree / ""));  // the callers' form, with a final separator
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(outside.path() / "precious" / "keep.m2v"));
}

TEST_F(CleanupTest, DeleteTreeOfALinkRemovesOnlyTheLink) {
  testing::ScratchFolder outside;
  Touch(outside.path() / "keep.m2v");
  fs::create_directory_symlink(outside.path(), Project() / "VMG");

  EXPECT_TRUE(DeleteTree(Project() / "VMG" / ""));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Project() / "VMG")));
  EXPECT_TRUE(fs::exists(outside.path() / "keep.m2v"));
}

#endif

TEST_F(CleanupTest, DeleteTreeOfAMissingFolderReportsNothingRemoved) {
  EXPECT_FALSE(DeleteTree(Project() / "VMG"));
}

TEST_F(CleanupTest, RootsAreNeverDeleted) {
  // A real root is never handed to DeleteTree here: a fault would wipe the
  // machine. Short paths are refused by their length; roots reached through
  // ".." or links are checked with the test DeleteTree applies.
  for (const char* refused : {"", "C:\\", "C:", "abc"}) {
    EXPECT_FALSE(DeleteTree(refused)) << refused;
  }
  for (const fs::path& root : {fs::path("/"), fs::path("/tmp/.."), fs::path("//"),
                               Project() / ".." / ".." / ".." / ".." / ".." / ".."}) {
    EXPECT_TRUE(IsFileSystemRoot(root)) << root;
  }
#ifndef _WIN32
  fs::create_directory_symlink("/", Project() / "root link");
  EXPECT_TRUE(IsFileSystemRoot(Project() / "root link" / "tmp" / ".."));
#endif
  EXPECT_FALSE(IsFileSystemRoot(Project()));
  EXPECT_FALSE(IsFileSystemRoot("/tmp"));
}

TEST_F(CleanupTest, IsFolderEmpty) {
  EXPECT_TRUE(IsFolderEmpty(Project()));
  EXPECT_TRUE(IsFolderEmpty(Project() / "missing"));
  Touch(Project() / ".hidden");
  EXPECT_FALSE(IsFolderEmpty(Project()));
  fs::create_directory(Project() / "sub");
  EXPECT_TRUE(IsFolderEmpty(Project() / "sub"));
}

struct AfterRunCase {
  const char* file;
  bool goneWithDeleteSup;
  bool goneWithoutDeleteSup;
};

// What the clean-up after a run leaves, with and without `DeleteSUP`.
const AfterRunCase kAfterRun[] = {
    {"VMG/vmg.sup", true, false},
    {"VMG/Menu/vmg_v001c001_20.sup", true, true},
    {"VMG/Menu/vmg_v001c001.dat", true, true},
    {"VMG/Menu/vmg_v001c001.m2v.vnf", true, true},
    {"VMG/Menu/vmg_v001c001.m2v.times", true, true},
    {"VMG/Menu/vmg_v001c001_20.bmp", false, false},
    {"VMG/Menu/vmg_v001c001.m2v", false, false},
    {"VTS_01/Menu/m01_v001c001_20.sup", true, false},
    {"VTS_01/Menu/m01_v001c001.m2v.times", true, true},
    {"VTS_01/Titles/t01_v002c001_20.sup", true, false},
    {"VTS_01/Titles/t01_v002c001.dat", true, false},
    {"VTS_01/Titles/t01_v002c001.m2v.vnf", true, true},
    {"VTS_01/Titles/t01_v002c001.m2v.times", true, true},
    {"VTS_01/Titles/T01_V003C001.M2V.TIMES", true, true},
    {"VTS_01/Titles/t01_v002c001.m2v", false, false},
    {"VTS_01/Titles/t01_v002c001_80.ac3", false, false},
    {"VTS_01/Titles/t01_v002c001/01_English_W/t01_v002c001_20_0001.sup", false, false},
    {"VTS_01/Titles/t01_v002c001/01_English_W/t01_v002c001_20_0001.bmp", false, false},
    {"VTS_01/a.sup", false, false},
    {"VTS_99/Titles/t99_v001c001.m2v.times", true, true},
    {"project.dat", false, false},
};

TEST_F(CleanupTest, AfterARunOnlyTheNamedFoldersAreSearched) {
  for (const bool deleteSup : {true, false}) {
    for (const AfterRunCase& c : kAfterRun) {
      Touch(Project() / c.file);
    }
    if (deleteSup) {
      DeleteSupDat(Project());
    }
    DeleteTemporaryFiles(Project());
    for (const AfterRunCase& c : kAfterRun) {
      const bool gone = deleteSup ? c.goneWithDeleteSup : c.goneWithoutDeleteSup;
      EXPECT_EQ(!fs::exists(Project() / c.file), gone) << c.file << " DeleteSUP " << deleteSup;
    }
  }
}

TEST_F(CleanupTest, AnEmptyProjectFolderIsNotTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(Project());
  Touch(Project() / "VMG" / "Menu" / "a.times");
  Touch(Project() / "script.scp");
  DeleteProjectTree("");
  DeleteTemporaryFiles("");
  DeleteSupDat("");
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(Project() / "VMG" / "Menu" / "a.times"));
  EXPECT_TRUE(fs::exists(Project() / "script.scp"));
}

}  // namespace
}  // namespace tarvella

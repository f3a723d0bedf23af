// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/appended_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ifo/recording_log.h"
#include "platform/private_temp_folder.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tarvella {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class AppendedFilesTest : public ::testing::Test {
 protected:
  AppendedFilesTest() {
    fs::create_directory(folder);
    Put(script, "}\r\n");
  }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const fs::path folder = scratch.path() / "tarvella";
  const fs::path script = scratch.path() / "script.scp";
};

TEST_F(AppendedFilesTest, AppendsEachInOrderByteForByteAndDeletesIt) {
  // Longer than one block of the copy, with bytes no text would hold.
  std::string large(200000, '\0');
  for (std::size_t index = 0; index < large.size(); ++index) {
    large[index] = static_cast<char>(index * 7 % 256);
  }
  Put(folder / "se.txt", "se\n");
  Put(folder / "fp.txt", large);
  // vm.txt is missing: that is no message.
  AppendUserScriptFiles(script, folder, log);
  EXPECT_EQ(testing::FileText(script), "}\r\n" + large + "se\n");
  EXPECT_FALSE(fs::exists(folder / "fp.txt"));
  EXPECT_FALSE(fs::exists(folder / "se.txt"));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AppendedFilesTest, NothingToAppendLeavesTheScriptAlone) {
  AppendUserScriptFiles(script, folder, log);
  AppendUserScriptFiles(script, fs::path(), log);
  EXPECT_EQ(testing::FileText(script), "}\r\n");
  EXPECT_TRUE(log.lines.empty());
}

#ifndef _WIN32
// A link could make the script carry, and the program delete, any file the
// user can reach.
TEST_F(AppendedFilesTest, ASymbolicLinkIsNeitherFollowedNorDeleted) {
  const fs::path target = scratch.path() / "elsewhere.txt";
  Put(target, "someone else's text");
  fs::create_symlink(target, folder / "vm.txt");
  AppendUserScriptFiles(script, folder, log);
  EXPECT_EQ(testing::FileText(script), "}\r\n");
  EXPECT_TRUE(fs::is_symlink(folder / "vm.txt"));
  EXPECT_EQ(testing::FileText(target), "someone else's text");
  ASSERT_EQ(log.Warnings().size(), 1U);
  EXPECT_NE(log.Warnings()[0].find("vm.txt"), std::string::npos);
}

TEST_F(AppendedFilesTest, AFolderInTheFilesPlaceIsLeftAlone) {
  fs::create_directory(folder / "fp.txt");
  AppendUserScriptFiles(script, folder, log);
  EXPECT_EQ(testing::FileText(script), "}\r\n");
  EXPECT_TRUE(fs::is_directory(folder / "fp.txt"));
}

TEST_F(AppendedFilesTest, AFileOfAnotherUserIsNeitherTakenNorDeleted) {
  const fs::path file = folder / "vm.txt";
  Put(file, "Object=Injected\r\n");
  if (::geteuid() != 0) {
    // Only root can give a file away; another user's file then stands in.
    EXPECT_FALSE(IsOwnRegularFile("/etc/passwd"));
    GTEST_SKIP() << "needs root to make a file of another user";
  }
  ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
  AppendUserScriptFiles(script, folder, log);
  EXPECT_EQ(testing::FileText(script), "}\r\n");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(log.Warnings().size(), 1U);
}

TEST(PrivateTempFolderTest, ThePerUserFolderNeverTheSharedOne) {
  const struct {
    UserFolderEnvironment environment;
    const char* folder;
  } cases[] = {
      {{"/run/user/1000", "/home/u/.cache-x", "/home/u"}, "/run/user/1000/tarvella"},
      {{"", "/home/u/.cache-x", "/home/u"}, "/home/u/.cache-x/tarvella"},
      {{"", "", "/home/u"}, "/home/u/.cache/tarvella"},
      // Relative values are no folders of the user's.
      {{"run", "cache", "/home/u"}, "/home/u/.cache/tarvella"},
      {{"", "", ""}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrivateTempFolderOf(c.environment), fs::path(c.folder)) << c.folder;
  }
}
#endif

}  // namespace
}  // namespace tarvella
